# The Debian package: cpack -G DEB in a build folder.
set(PACKAGE_CONTACT "Vespergild maintainers <maintainers@users.noreply.c-seed-eebc2550.example>"
    CACHE STRING "Maintainer of the Debian package, as \"Name <address>\"")

set(CPACK_PACKAGE_NAME vespergild)
set(CPACK_PACKAGE_VENDOR Tarnwold)
set(CPACK_PACKAGE_CONTACT "${PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "when the next full moon, new moon, equinox and solstice occur")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "A desktop program with one button for each event. The times are mean predictions, shown to "
    "the minute in local time or UTC; they can be off from the true events by hours.")
set(CPACK_STRIP_FILES ON)

set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
# Run-time libraries come from the binary's own links; the toolkit's platform plugins are loaded
# later, by name, so they are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS qt6-qpa-plugins)
# The splash asks for Courier, which this font stands in for.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fonts-liberation2)

include(CPack)
