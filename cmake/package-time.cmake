# Read by cpack as it makes the package (CPACK_PROJECT_CONFIG_FILE). The time written into the
# package, on every file in it and in its archives' headers, is SOURCE_DATE_EPOCH when the
# packager sets it, as the reproducible-builds convention says; otherwise the time of the last
# commit, or, without git, the date of the changelog's newest entry. Never the build's clock, so
# that the same commit gives the same package.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
    return()
endif()
find_program(GIT git)
if(GIT AND EXISTS ${CPACK_VESPERGILD_SOURCE_DIR}/.git)
    execute_process(COMMAND ${GIT} log -1 --format=%ct
        WORKING_DIRECTORY ${CPACK_VESPERGILD_SOURCE_DIR}
        OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
else()
    # The newest entry's signature line: " -- Name <address>  Tue, 15 Dec 2026 12:00:00 +0000".
    file(STRINGS ${CPACK_VESPERGILD_SOURCE_DIR}/data/changelog.in signature
        REGEX "^ -- .*>  " LIMIT_COUNT 1)
    string(REGEX REPLACE "^.*>  " "" date "${signature}")
    execute_process(COMMAND date -u -d "${date}" +%s
        OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
endif()
set(ENV{SOURCE_DATE_EPOCH} ${epoch})
