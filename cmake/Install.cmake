# Installs Tollivar where hosts and desktops look for it (cmake --install; README):
#   per user, the default prefix ~/.local: ~/.vst3, ~/.lv2, ~/.clap, ~/.local/bin, ~/.local/share
#   system-wide, --prefix /usr: /usr/lib/vst3, /usr/lib/lv2, /usr/lib/clap, /usr/bin, /usr/share
# The uninstall target removes exactly what the last install recorded in its manifest.

if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT)
    set(CMAKE_INSTALL_PREFIX "$ENV{HOME}/.local" CACHE PATH "Install prefix: ~/.local installs for this user" FORCE)
endif()

set(praxleLinuxFiles "${PROJECT_SOURCE_DIR}/packaging/linux")

install(CODE "set(PRAXLE_STRIP \"${CMAKE_STRIP}\")
include(\"${CMAKE_CURRENT_LIST_DIR}/InstallFolders.cmake\")")
foreach(format IN ITEMS VST3 LV2)
    string(TOLOWER ${format} folder)
    install(CODE "praxle_install_plugin(${folder} \"$<GENEX_EVAL:$<TARGET_PROPERTY:Tollivar_${format},JUCE_PLUGIN_ARTEFACT_FILE>>\")")
endforeach()
install(CODE "praxle_install_plugin(clap \"$<TARGET_FILE:Tollivar_CLAP>\")")

# The web view's helper, which a CLAP finds here relative to its own folder (the bundles carry
# their own copy).
install(PROGRAMS "$<TARGET_FILE:juce_linux_subprocess_helper>" DESTINATION lib/tollivar)
install(CODE "praxle_strip_if_asked(\"\${CMAKE_INSTALL_PREFIX}/lib/tollivar/$<TARGET_FILE_NAME:juce_linux_subprocess_helper>\")")

# Command names are lower case, as on the rest of a Linux desktop.
install(PROGRAMS "$<TARGET_FILE:Tollivar_Standalone>" DESTINATION bin RENAME tollivar)
install(CODE "praxle_strip_if_asked(\"\${CMAKE_INSTALL_PREFIX}/bin/tollivar\")")
install(TARGETS tollivar-render RUNTIME DESTINATION bin)
install(FILES "${praxleLinuxFiles}/tollivar.desktop" DESTINATION share/applications)
foreach(size IN ITEMS 48 128 256)
    install(FILES "${praxleLinuxFiles}/icons/tollivar-${size}.png"
        DESTINATION "share/icons/hicolor/${size}x${size}/apps" RENAME tollivar.png)
endforeach()

# The licences travel with the binaries: ours, and the framework's notices as its Debian
# package records them (the framework and the third-party code it bundles are compiled in).
set(PRAXLE_PACKAGE_MAINTAINER "Praxle Audio <packages@praxle-audio.invalid>"
    CACHE STRING "Who answers for the package: its Maintainer field and changelog signature")
include(cmake/PackageDocs.cmake)
praxle_write_package_docs("${CMAKE_BINARY_DIR}/packaging")
install(FILES "${CMAKE_BINARY_DIR}/packaging/copyright" "${CMAKE_BINARY_DIR}/packaging/changelog.gz"
    DESTINATION share/doc/tollivar)
install(FILES "${praxleFrameworkCopyright}" DESTINATION share/doc/tollivar RENAME copyright.framework)
install(DIRECTORY "${CMAKE_BINARY_DIR}/packaging/man/" DESTINATION share/man/man1)

add_custom_target(uninstall
    COMMAND "${CMAKE_COMMAND}" "-DMANIFEST=${CMAKE_BINARY_DIR}/install_manifest.txt" -P
        "${CMAKE_CURRENT_LIST_DIR}/Uninstall.cmake"
    COMMENT "Removing what the last install put in place"
    VERBATIM)
