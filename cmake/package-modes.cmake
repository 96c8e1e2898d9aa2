# Read by cpack before and after it makes the package (CPACK_PRE_BUILD_SCRIPTS and
# CPACK_POST_BUILD_SCRIPTS): the permissions in the package are Debian's, whatever the umask of
# whoever builds it. CPack creates folders, and the three members of the package's ar archive,
# with the umask's permissions.
if(NOT CPACK_PACKAGE_FILES)
    # Before: the staged folders, 0755. Files have their permissions from the install rules.
    file(CHMOD_RECURSE ${CPACK_TEMPORARY_INSTALL_DIRECTORY}
        DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                              WORLD_READ WORLD_EXECUTE)
    return()
endif()

# After: 0644 in the header of each member of the ar archive, as dpkg-deb writes. A header is 60
# bytes, "name mtime owner group mode size `\n" in fields of 16, 12, 6, 6, 8 and 10 bytes, and
# comes after the 8 bytes of "!<arch>\n" or after the previous member, padded to an even length.
file(WRITE ${CPACK_TOPLEVEL_DIRECTORY}/mode "100644  ")
foreach(package ${CPACK_PACKAGE_FILES})
    file(SIZE ${package} end)
    set(header 8)
    while(header LESS end)
        math(EXPR mode_at "${header} + 40")
        math(EXPR size_at "${header} + 48")
        file(READ ${package} size OFFSET ${size_at} LIMIT 10)
        string(STRIP "${size}" size)
        execute_process(
            COMMAND dd of=${package} bs=1 seek=${mode_at} conv=notrunc status=none
            INPUT_FILE ${CPACK_TOPLEVEL_DIRECTORY}/mode COMMAND_ERROR_IS_FATAL ANY)
        math(EXPR header "${header} + 60 + ${size} + ${size} % 2")
    endwhile()
endforeach()
