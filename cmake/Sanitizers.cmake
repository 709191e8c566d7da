# One switch for the sanitizer builds the test command runs beside the normal one.
#
# PRAXLE_FUZZ adds coverage instrumentation to all code of an address build so that the
# fuzz targets in tests/fuzz can steer by it; only those targets link the fuzzer's own
# main. The instrumentation needs clang's fuzzer runtime, so the option is clang only.
option(PRAXLE_FUZZ "Build the libFuzzer targets (clang, with PRAXLE_SANITIZE=address)" OFF)

if(PRAXLE_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang" OR NOT CMAKE_C_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "PRAXLE_FUZZ needs clang: configure a fresh build folder with "
            "-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ "
            "(found ${CMAKE_C_COMPILER_ID} and ${CMAKE_CXX_COMPILER_ID})")
    endif()
    if(NOT PRAXLE_SANITIZE STREQUAL "address")
        message(FATAL_ERROR "PRAXLE_FUZZ runs under AddressSanitizer: add -DPRAXLE_SANITIZE=address")
    endif()
endif()

# Two of the framework's units trip clang's checks by design or by a fault of the
# framework's, and give up only that check:
# - it numbers discrete channels past the last named member of its channel-type enumeration
#   (discreteChannel0 + n), which the enum check stops at on any WAV file with many channels;
# - its LV2 host lets a plug-in's editor ask for a new size while the host's view is still
#   being built, and reads a flag of that view before it is initialised (a host-side fault;
#   only the host harness compiles that unit).
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND PRAXLE_SANITIZE STREQUAL "address")
    function(praxle_relax_framework_checks)
        set_source_files_properties("${JUCE_MODULES_DIR}/juce_audio_basics/juce_audio_basics.cpp"
            DIRECTORY "${PROJECT_SOURCE_DIR}/plugin" "${PROJECT_SOURCE_DIR}/tests/host"
            PROPERTIES COMPILE_OPTIONS "-fno-sanitize=enum")
        set_source_files_properties("${JUCE_MODULES_DIR}/juce_audio_processors/juce_audio_processors.cpp"
            DIRECTORY "${PROJECT_SOURCE_DIR}/tests/host" PROPERTIES COMPILE_OPTIONS "-fno-sanitize=bool")
    endfunction()
    cmake_language(DEFER CALL praxle_relax_framework_checks)
endif()

if(PRAXLE_SANITIZE STREQUAL "address")
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        # Plug-in hosting calls entry points found by name, and the framework's bundled LV2
        # libraries (C compiled as C++) call handlers, through function pointers of a close
        # but different type; clang's function-type check stops at each of them.
        add_compile_options(-fno-sanitize=function)
    endif()
    if(PRAXLE_FUZZ)
        add_compile_options(-fsanitize=fuzzer-no-link)
    endif()
elseif(PRAXLE_SANITIZE STREQUAL "thread")
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
elseif(NOT PRAXLE_SANITIZE STREQUAL "")
    message(FATAL_ERROR "PRAXLE_SANITIZE must be empty, 'address' or 'thread'")
endif()
