# Runs inside the install script, where CMAKE_INSTALL_PREFIX is the prefix given to
# `cmake --install` (or CPack's staging prefix). Plug-ins go where hosts look for them:
# for a per-user install (the prefix ~/.local) the hidden folders in the home folder that
# every Linux host scans, ~/.vst3, ~/.lv2 and ~/.clap; under any other prefix the
# system-wide lib/vst3, lib/lv2 and lib/clap. PRAXLE_STRIP names the build's strip tool.

# praxle_plugin_folder(FORMAT OUT): the folder that receives FORMAT's (vst3, lv2, clap) bundles.
function(praxle_plugin_folder format out)
    if(DEFINED ENV{HOME} AND CMAKE_INSTALL_PREFIX STREQUAL "$ENV{HOME}/.local")
        set(${out} "$ENV{HOME}/.${format}" PARENT_SCOPE)
    else()
        set(${out} "${CMAKE_INSTALL_PREFIX}/lib/${format}" PARENT_SCOPE)
    endif()
endfunction()

# praxle_strip_if_asked(PATH...): strips installed binaries, named by their installed paths,
# when the install was asked to strip (cmake --install --strip, or the package), as
# install(TARGETS) does for its own files.
function(praxle_strip_if_asked)
    if(CMAKE_INSTALL_DO_STRIP)
        foreach(object IN LISTS ARGN)
            execute_process(COMMAND "${PRAXLE_STRIP}" --strip-unneeded "$ENV{DESTDIR}${object}" COMMAND_ERROR_IS_FATAL ANY)
        endforeach()
    endif()
endfunction()

# praxle_install_plugin(FORMAT ARTEFACT): copies a built bundle folder (or a single-file plug-in)
# into FORMAT's folder. file(INSTALL) adds DESTDIR and records every file in the install
# manifest, so the uninstall step removes exactly these files.
function(praxle_install_plugin format artefact)
    praxle_plugin_folder(${format} folder)
    file(INSTALL "${artefact}" DESTINATION "${folder}" USE_SOURCE_PERMISSIONS)
    get_filename_component(name "${artefact}" NAME)
    if(IS_DIRECTORY "${artefact}")
        file(GLOB_RECURSE objects RELATIVE "${artefact}" "${artefact}/*.so" "${artefact}/*_helper")
        list(TRANSFORM objects PREPEND "${folder}/${name}/")
    else()
        set(objects "${folder}/${name}")
    endif()
    praxle_strip_if_asked(${objects})
    # file(INSTALL) lists what it wrote in this scope; the install script writes its manifest
    # from the caller's.
    set(CMAKE_INSTALL_MANIFEST_FILES "${CMAKE_INSTALL_MANIFEST_FILES}" PARENT_SCOPE)
endfunction()
