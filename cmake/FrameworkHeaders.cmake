# The framework's module headers are large: every file that includes them spends tens of
# seconds reading them again. Precompiled once per target, they cost that once.
#
# The framework's own unity sources, compiled into the same targets, set their module
# configuration before they include those headers, so they are left out.
file(GLOB praxleFrameworkUnitySources "${JUCE_MODULES_DIR}/*/*.cpp")

# praxle_precompile_framework_headers(TARGET HEADER...)
function(praxle_precompile_framework_headers target)
    foreach(header IN LISTS ARGN)
        string(REPLACE ">" "$<ANGLE-R>" header "${header}")
        target_precompile_headers(${target} PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:${header}>")
    endforeach()
    get_target_property(directory ${target} SOURCE_DIR)
    set_source_files_properties(${praxleFrameworkUnitySources} DIRECTORY "${directory}"
        PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()
