# Linux on 64-bit ARM: cross-built with Debian's g++-aarch64-linux-gnu and run under qemu-user
# (qemu-user-static, or qemu-user's qemu-aarch64 on releases that have no -static package).
#
# The calculations need nothing of arm64 but the cross compiler, whose C and C++ libraries live in
# its own root, /usr/aarch64-linux-gnu. The program needs Debian's arm64 toolkit too, installed
# beside this machine's own with dpkg's multiarch (arm64 added as a foreign architecture): its
# libraries and CMake packages are in /usr/lib/aarch64-linux-gnu, under the root "/". The toolkit's
# code generators (moc, rcc, uic) are this machine's own, which Qt's arm64 packages name. The
# Debian package's cross build (dpkg-buildpackage -a arm64) takes debhelper's settings instead.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc) # GoogleTest asks for C too
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu /)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Where arm64's C library is installed with multiarch, its loader is where arm64 programs look
# for it, and qemu runs them as they are. Otherwise qemu takes the loader and libraries from the
# cross compiler's root (-L), which redirects every file the program opens there first: fine for
# the calculations, but so slow for the toolkit that its tests time out.
find_program(QEMU_AARCH64 NAMES qemu-aarch64-static qemu-aarch64)
if(QEMU_AARCH64 AND EXISTS /lib/ld-linux-aarch64.so.1)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${QEMU_AARCH64})
elseif(QEMU_AARCH64)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${QEMU_AARCH64} -L /usr/aarch64-linux-gnu)
endif()
set(EMULATOR_ENVIRONMENT "")
