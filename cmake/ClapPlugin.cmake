# CLAP builds of the maker's plug-ins. The framework has no CLAP client; the adapter in
# shared/clap wraps the same shared code that the other formats link.
#
# The CLAP headers: an installed copy, or the one scripts/setup.sh unpacks into .deps/clap.
find_path(PRAXLE_CLAP_INCLUDE_DIR clap/entry.h
    HINTS "${PRAXLE_DEPS_DIR}/clap/usr/share/dpf/distrho/src"
    DOC "Folder holding clap/entry.h")
if(NOT PRAXLE_CLAP_INCLUDE_DIR)
    message(FATAL_ERROR "No CLAP headers: run scripts/setup.sh, or set PRAXLE_CLAP_INCLUDE_DIR")
endif()

# praxle_add_clap(SHARED_CODE): builds <SHARED_CODE>_CLAP, a single file <product name>.clap
# beside the framework's artefacts in CLAP/, from the adapter's objects and the shared code, which
# defines the effect core's entries (effectIdentity, createEffectCore). Only the CLAP entry point
# is exported, and the web view's helper entry, which the framework's helper process looks up in
# the binary that holds the framework.
function(praxle_add_clap sharedCode)
    set(target ${sharedCode}_CLAP)
    get_target_property(productName ${sharedCode} JUCE_PRODUCT_NAME)
    get_target_property(artefacts ${sharedCode} ARCHIVE_OUTPUT_DIRECTORY)
    add_library(${target} MODULE $<TARGET_OBJECTS:praxle_clap>)
    target_link_libraries(${target} PRIVATE ${sharedCode})
    set_target_properties(${target} PROPERTIES
        PREFIX ""
        SUFFIX ".clap"
        OUTPUT_NAME "${productName}"
        LIBRARY_OUTPUT_DIRECTORY "${artefacts}/CLAP"
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON
        LINK_DEPENDS "${PROJECT_SOURCE_DIR}/shared/clap/exports.map")
    target_link_options(${target} PRIVATE
        "-Wl,--version-script=${PROJECT_SOURCE_DIR}/shared/clap/exports.map"
        "-Wl,--no-undefined")
    # As for the other formats: a sanitized binary takes the sanitizer runtime from its host.
    if(PRAXLE_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        target_link_options(${target} PRIVATE "-Wl,-z,undefs")
    endif()
endfunction()
