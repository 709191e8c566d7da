# Finds JUCE 9: an installed copy when the machine has one, otherwise the modules that
# scripts/setup.sh unpacked from Debian's unstable suite into .deps/juce.
#
# The unpacked package configuration names its files by their installed /usr paths, so a
# copy with those paths pointed at the unpacked prefix is written into the build folder.
# Its juceaide is built against a newer C library than Debian 12 has; it runs through a
# wrapper that starts it with the private runtime unpacked into .deps/juce-rt.

set(PRAXLE_DEPS_DIR "${PROJECT_SOURCE_DIR}/.deps" CACHE PATH "Where scripts/setup.sh unpacks dependencies")

file(GLOB _installedJuce LIST_DIRECTORIES true "/usr/lib/*/cmake/JUCE-9.*" "/usr/local/lib/cmake/JUCE-9.*")
file(GLOB _unpackedJuce LIST_DIRECTORIES true "${PRAXLE_DEPS_DIR}/juce/usr/lib/*/cmake/JUCE-9.*")

if(_installedJuce)
    list(GET _installedJuce 0 _juceConfigDir)
    # The version file demands an exact match, so no version is asked for.
    find_package(JUCE CONFIG REQUIRED PATHS "${_juceConfigDir}" NO_DEFAULT_PATH)
elseif(_unpackedJuce)
    list(GET _unpackedJuce 0 _juceConfigDir)
    get_filename_component(_juceConfigName "${_juceConfigDir}" NAME)
    set(_prefix "${PRAXLE_DEPS_DIR}/juce")
    set(_runtime "${PRAXLE_DEPS_DIR}/juce-rt")
    set(_relocated "${CMAKE_BINARY_DIR}/juce-package/${_juceConfigName}")

    file(GLOB _juceaide "${_prefix}/usr/lib/*/juce/juceaide")
    set(_wrapper "${CMAKE_BINARY_DIR}/juce-package/juceaide")
    file(WRITE "${_wrapper}.in"
        "#!/bin/sh\n"
        "exec \"${_runtime}/usr/lib64/ld-linux-x86-64.so.2\" --library-path \"${_runtime}/usr/lib/x86_64-linux-gnu\" \"${_juceaide}\" \"$@\"\n")
    file(COPY "${_wrapper}.in" DESTINATION "${CMAKE_BINARY_DIR}/juce-package/wrapper"
        FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    file(RENAME "${CMAKE_BINARY_DIR}/juce-package/wrapper/juceaide.in" "${_wrapper}")

    file(GLOB _configFiles "${_juceConfigDir}/*.cmake")
    foreach(_file IN LISTS _configFiles)
        file(READ "${_file}" _text)
        string(REPLACE "/usr/lib/x86_64-linux-gnu/juce/juceaide" "${_wrapper}" _text "${_text}")
        string(REPLACE "\"/usr/" "\"${_prefix}/usr/" _text "${_text}")
        string(REPLACE "set(PACKAGE_PREFIX_DIR \"/usr\")" "set(PACKAGE_PREFIX_DIR \"${_prefix}/usr\")" _text "${_text}")
        get_filename_component(_name "${_file}" NAME)
        file(WRITE "${_relocated}/${_name}" "${_text}")
    endforeach()
    find_package(JUCE CONFIG REQUIRED PATHS "${_relocated}" NO_DEFAULT_PATH)
else()
    message(FATAL_ERROR "JUCE 9 not found: run scripts/setup.sh first")
endif()

message(STATUS "JUCE ${JUCE_VERSION} from ${_juceConfigDir}")
include("${CMAKE_CURRENT_LIST_DIR}/FrameworkHeaders.cmake")
