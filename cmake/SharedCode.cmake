# The framework compiles its modules once per plug-in, into the plug-in's shared code, with that
# plug-in's settings (its identity, its formats, its module options). The maker's layers above the
# framework, the frame and the editor host, are libraries of their own compiled with exactly those
# settings, as the framework's own format wrappers are, so that every object sees one framework.
#
# PRAXLE_SHARED_CODE names the plug-in target whose shared code compiles the framework.
set(PRAXLE_SHARED_CODE Tollivar)

# praxle_compile_as_shared_code(TARGET): compiles TARGET's sources with the shared code's settings.
function(praxle_compile_as_shared_code target)
    target_include_directories(${target} PRIVATE "$<TARGET_PROPERTY:${PRAXLE_SHARED_CODE},INCLUDE_DIRECTORIES>")
    target_compile_definitions(${target} PRIVATE "$<TARGET_PROPERTY:${PRAXLE_SHARED_CODE},COMPILE_DEFINITIONS>")
    target_compile_options(${target} PRIVATE "$<TARGET_PROPERTY:${PRAXLE_SHARED_CODE},COMPILE_OPTIONS>")
    foreach(property CXX_VISIBILITY_PRESET VISIBILITY_INLINES_HIDDEN)
        get_target_property(value ${PRAXLE_SHARED_CODE} ${property})
        set_target_properties(${target} PROPERTIES ${property} "${value}")
    endforeach()
endfunction()
