# Renders the program's icon, data/vespergild.svg, into the PNG sizes that the program carries
# inside itself as its window icon (data/icons/). Run after changing the SVG, from anywhere:
#
#   cmake -P tools/icons.cmake
#
# Needs Debian's librsvg2-bin, which it installs when missing.
cmake_minimum_required(VERSION 3.25)
get_filename_component(root ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
include(${root}/cmake/identity.cmake)

execute_process(COMMAND ${root}/scripts/need-packages icons COMMAND_ERROR_IS_FATAL ANY)
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
foreach(size ${ICON_SIZES})
    execute_process(
        COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} ${root}/data/vespergild.svg
                -o ${root}/data/icons/vespergild-${size}.png
        COMMAND_ERROR_IS_FATAL ANY)
endforeach()
list(JOIN ICON_SIZES ", " sizes)
message("rendered data/icons/ in the sizes ${sizes}")
