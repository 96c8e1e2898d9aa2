# The Debian package: cpack -G DEB in a build folder.

set(CPACK_PACKAGE_NAME vespergild)
set(CPACK_PACKAGE_VENDOR Tarnwold)
set(CPACK_PACKAGE_CONTACT "${PACKAGE_CONTACT}")
set(CPACK_PACKAGE_HOMEPAGE_URL "${HOMEPAGE_URL}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "when the next full moon, new moon, equinox and solstice occur")
# The long description, in lines under 80 columns; CPack puts the summary above it.
string(JOIN "\n" CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "A desktop program with one button for each of the next full moon, new moon,"
    "June and December solstice, and March and September equinox. It shows the"
    "date and time of the event to the minute, in the local time zone (summer time"
    "included) or in UTC."
    ""
    "The times are mean events: lunar phases in mean synodic months from a"
    "reference new moon, equinoxes and solstices from the mean polynomials in the"
    "year, with no correction terms. They can be off from the true events by up to"
    "about 14 hours for new and full moons and about 18 minutes for equinoxes and"
    "solstices.")
set(CPACK_STRIP_FILES ON)
# The same commit gives the same package: one time on every file (cmake/package-time.cmake), and
# permissions that do not follow the umask of whoever builds it (cmake/package-modes.cmake).
set(CPACK_VESPERGILD_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/package-time.cmake)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/package-modes.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/package-modes.cmake)

set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
# Run-time libraries come from the binary's own links; the toolkit's platform plugins are loaded
# later, by name, so they are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS qt6-qpa-plugins)
# The splash asks for Courier, which this font stands in for; the toolkit's Wayland platform lets
# the program run natively in a Wayland session instead of through XWayland.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation2, qt6-wayland")

include(CPack)
