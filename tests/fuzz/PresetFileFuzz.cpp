// User preset files as a user may leave them: any bytes. The file reader, the listing of the
// preset folder, the page form of each preset and loading it must all hold, and a load
// leaves every parameter legal.
#include "FuzzSupport.h"
#include "frame/PresetFiles.h"

#include <cmath>

using namespace praxle;

namespace
{
const juce::String fuzzedName = "Fuzzed";

/** True when every entry of the page form is a boolean, a finite number or a text. */
bool pageFormIsClean (const juce::var& form)
{
    const auto* values = form["values"].getDynamicObject();
    if (values == nullptr)
        return false;
    for (const auto& entry : values->getProperties())
    {
        const auto& value = entry.value;
        if (! (value.isBool() || value.isString() || (value.isDouble() && std::isfinite ((double)value))))
            return false;
    }
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& plugin = fuzz::plugin();
    const auto& initial = fuzz::initialState();
    plugin.setStateInformation (initial.getData(), (int)initial.getSize());

    const auto folder = fuzz::scratchFolder().getChildFile ("Presets");
    fuzz::emptyFolder (folder);
    plugin.presetLibrary().setUserPresetDir (folder);
    const auto file = folder.getChildFile (fuzzedName + ".json");
    fuzz::require (file.replaceWithData (data, size), "the input is written to the preset folder");

    const auto isPreset = presetfile::readObject (file).isObject();
    const auto listed = plugin.presetLibrary().userPresets();
    fuzz::require (listed.size() == (isPreset ? 1u : 0u), "the listing holds the file exactly when it reads");
    for (const auto& preset : listed)
    {
        fuzz::require (preset.name == fuzzedName && preset.category == "User", "a listed preset is named");
        fuzz::require (pageFormIsClean (plugin.presetVar (preset)), "the page form holds only clean values");
    }

    const auto generation = plugin.changeCounters().presetGeneration;
    plugin.loadPreset ("user", fuzzedName);
    fuzz::requireLegalParameters (plugin);
    fuzz::require (plugin.changeCounters().presetGeneration - generation == (isPreset ? 1 : 0),
                   "a preset that is listed loads, one that is not changes nothing");
    return 0;
}
