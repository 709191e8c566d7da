# Run by CPack after it wrote the Debian package (CPACK_POST_BUILD_SCRIPTS). CPack's DEB
# generator adds maintainer scripts that run ldconfig whenever a shared object lies under
# /usr/lib, and the CLAP plug-in lives in /usr/lib/clap. A plug-in is opened by path, never
# through the dynamic linker's cache, so the package is rebuilt without those scripts: nothing
# needs to run when it is installed or removed.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
    if(NOT package MATCHES "\\.deb$")
        continue()
    endif()
    set(tree "${package}.tree")
    file(REMOVE_RECURSE "${tree}")
    execute_process(COMMAND dpkg-deb --raw-extract "${package}" "${tree}" COMMAND_ERROR_IS_FATAL ANY)
    foreach(script IN ITEMS postinst postrm)
        if(EXISTS "${tree}/DEBIAN/${script}")
            file(READ "${tree}/DEBIAN/${script}" text)
            string(REGEX REPLACE "[ \t\n]+" " " text "${text}")
            # Only a script that does nothing but ldconfig goes; anything else would be ours.
            if(text MATCHES "^#!/bin/sh set -e if \\[ \"\\$1\" = \"(configure|remove)\" \\]; then ldconfig fi ?$")
                file(REMOVE "${tree}/DEBIAN/${script}")
            endif()
        endif()
    endforeach()
    execute_process(COMMAND dpkg-deb --root-owner-group -Zxz --build "${tree}" "${package}"
        OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE_RECURSE "${tree}")
endforeach()
