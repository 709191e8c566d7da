// Saved states as a host hands them back: any bytes. A restore takes a whole, legal state
// or changes nothing, and whatever it took saves again and restores to the same values.
#include "FuzzSupport.h"

using namespace praxle;

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size > (size_t)std::numeric_limits<int>::max())
        return 0;
    auto& plugin = fuzz::plugin();
    const auto& initial = fuzz::initialState();
    plugin.setStateInformation (initial.getData(), (int)initial.getSize());

    const auto before = fuzz::normalisedValues (plugin);
    const auto generation = plugin.changeCounters().presetGeneration;
    plugin.setStateInformation (data, (int)size);

    const auto advanced = plugin.changeCounters().presetGeneration - generation;
    fuzz::require (advanced == 0 || advanced == 1, "a restore advances presetGeneration at most once");
    fuzz::require (advanced == 1 || fuzz::normalisedValues (plugin) == before,
                   "a refused state changes no parameter");
    fuzz::requireLegalParameters (plugin);

    juce::MemoryBlock saved;
    plugin.getStateInformation (saved);
    fuzz::require (saved.getSize() > 0, "the restored state saves");
    const auto values = fuzz::normalisedValues (plugin);
    const auto accepted = plugin.changeCounters().presetGeneration;
    plugin.setStateInformation (saved.getData(), (int)saved.getSize());
    fuzz::require (plugin.changeCounters().presetGeneration == accepted + 1, "a saved state is accepted");
    fuzz::require (fuzz::normalisedValues (plugin) == values, "a saved state restores the same values");

    return 0;
}
