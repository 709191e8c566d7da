# The Debian package tollivar_<VERSION>_amd64.deb (cpack -G DEB in the build folder): the
# system-wide layout of cmake/Install.cmake under /usr.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tollivar)
set(CPACK_PACKAGE_VENDOR "Praxle Audio")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "dual algorithmic reverb plug-in (VST3, LV2, CLAP, standalone)")
set(CPACK_PACKAGE_DESCRIPTION
    "Tollivar is a dual algorithmic reverb drawn as the front of a church organ: a\n"
    "small room and a large hall network, each a stereo feedback delay network of 32\n"
    "modulated lines, run side by side or one into the other. An analytic decay\n"
    "model makes the decay you hear the decay you asked for, and loading a preset\n"
    "never cuts the running tail.\n"
    "\n"
    "This package installs the VST3 plug-in in /usr/lib/vst3, the LV2 plug-in in\n"
    "/usr/lib/lv2, the CLAP plug-in in /usr/lib/clap, the standalone application\n"
    "tollivar and the offline render tool tollivar-render.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${PRAXLE_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the framework opens at run time without linking it, so dpkg-shlibdeps cannot see it:
# the editor's web view (WebKitGTK and GTK, in a helper process), and the X11 libraries its
# windows are drawn with. The screen-saver library only keeps the screen awake.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libwebkit2gtk-4.1-0 | libwebkit2gtk-4.0-37, libgtk-3-0, libglib2.0-0, libx11-6, libxext6, libxrandr2, libxinerama1, libxcursor1, libxrender1, libxi6")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libxss1")
# The standalone application plays through JACK when its library is there.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "libjack-jackd2-0 | libjack0")

# The CLAP plug-in's place under /usr/lib makes CPack add ldconfig calls a plug-in does not need.
set(CPACK_POST_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/packaging/linux/WithoutLdconfig.cmake")

include(CPack)
