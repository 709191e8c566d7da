#pragma once

#include "frame/FxProcessor.h"

#include <memory>
#include <stdexcept>
#include <string>

namespace praxle::test
{

/** A new instance made through the plug-in's factory, as a host makes one. Given a folder, the
    instance keeps its user presets, and the settings file beside them, there instead of in the
    user's own. Header-only, like everything here that needs the framework, so that the support
    library stays free of it for the DSP tests. */
inline std::unique_ptr<FxProcessor> makePlugin (const juce::File& userPresetFolder = {})
{
    std::unique_ptr<FxProcessor> plugin (dynamic_cast<FxProcessor*> (createPluginFilter()));
    if (userPresetFolder != juce::File())
        plugin->presetLibrary().setUserPresetDir (userPresetFolder);
    return plugin;
}

/** The parameter with this ID; throws when there is none, so that a mistyped ID fails the
    test instead of crashing it. */
inline juce::RangedAudioParameter& parameter (FxProcessor& plugin, const juce::String& id)
{
    auto* p = plugin.findParameter (id);
    if (p == nullptr)
        throw std::runtime_error ("no parameter " + id.toStdString());
    return *p;
}

/** A parameter's value in its own units, as the audio thread reads it. */
inline float raw (const FxProcessor& plugin, const char* id)
{
    return plugin.rawValue (id);
}

/** Sets a parameter to a value in its own units and tells the host, as automation does. */
inline void setRaw (FxProcessor& plugin, const char* id, float value)
{
    auto& p = parameter (plugin, id);
    p.setValueNotifyingHost (p.convertTo0to1 (value));
}

/** A knob drag as the page's relays make it: its own undo step, then the value, which the
    parameter tree's timer writes into the tree a moment later. */
inline void drag (FxProcessor& plugin, const char* id, float value)
{
    plugin.undoManagerForAttachments()->beginNewTransaction();
    setRaw (plugin, id, value);
    plugin.recordPendingEdits();
}

/** Calls the effect's own native function name, as the page would; undefined when it has none. */
inline juce::var callEffectFunction (FxProcessor& plugin, const juce::String& name,
                                     const juce::Array<juce::var>& arguments = {})
{
    for (const auto& function : plugin.pageFunctions())
        if (function.name == name)
            return function.answer (arguments);
    return {};
}

/** The current parameter values in the page's preset form, as JSON text. */
inline juce::String currentSound (FxProcessor& plugin)
{
    juce::NamedValueSet values;
    for (auto* p : plugin.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
            values.set (ranged->getParameterID(), ranged->convertFrom0to1 (ranged->getValue()));
    return juce::JSON::toString (plugin.presetVar ({"", "", values})["values"]);
}

} // namespace praxle::test
