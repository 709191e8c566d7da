# Checks that load the built plug-in the way hosts do: Steinberg's VST3 validator (plain
# and extensive) and the LV2 tools' view of the bundle.
# The framework stores the artefact paths with generator expressions inside them.
set(vst3Bundle "$<GENEX_EVAL:$<TARGET_PROPERTY:Tollivar_VST3,JUCE_PLUGIN_ARTEFACT_FILE>>")
set(lv2Bundle "$<GENEX_EVAL:$<TARGET_PROPERTY:Tollivar_LV2,JUCE_PLUGIN_ARTEFACT_FILE>>")

add_test(NAME conformance.vst3_validator COMMAND vst3_validator "${vst3Bundle}")
add_test(NAME conformance.vst3_validator_extensive COMMAND vst3_validator -e "${vst3Bundle}")
add_test(NAME conformance.lv2info
    COMMAND bash "${PROJECT_SOURCE_DIR}/tests/conformance/lv2-check.sh" "${lv2Bundle}" "${PRAXLE_LV2_URI}"
        "${PRAXLE_PARAMETER_COUNT}")
set_tests_properties(conformance.vst3_validator conformance.vst3_validator_extensive conformance.lv2info
    PROPERTIES LABELS conformance TIMEOUT 900)
# The validator prints its own summary; a failed test case must fail the CTest test even
# where an SDK version exits with 0.
set_tests_properties(conformance.vst3_validator conformance.vst3_validator_extensive
    PROPERTIES FAIL_REGULAR_EXPRESSION "[1-9][0-9]* tests? failed|\\[Failed\\]")
