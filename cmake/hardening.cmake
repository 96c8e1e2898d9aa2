# Optimised builds get the hardening that Debian gives its own packages (dpkg-buildflags): stack
# protector, fortified C library calls, stack clash and control-flow protection where the compiler
# has them, position-independent executables, and relocations made read-only at start-up. The
# sanitizer build keeps its own instrumentation instead, and the cross builds for other systems,
# which only test the calculations there, take none.
if(SANITIZE OR CMAKE_CROSSCOMPILING OR NOT CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
    return()
endif()

include(CheckCXXCompilerFlag)
include(CheckPIESupported)

foreach(flag -fstack-protector-strong -fstack-clash-protection -fcf-protection)
    string(MAKE_C_IDENTIFIER "HAVE${flag}" have)
    check_cxx_compiler_flag(${flag} ${have})
    if(${have})
        add_compile_options(${flag})
    endif()
endforeach()
add_compile_options(-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2)

check_pie_supported()
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
add_link_options(LINKER:-z,relro,-z,now)
