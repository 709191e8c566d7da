// The page's native calls with any arguments. The input is JSON text: an array is the
// argument list, any other value the single argument. Every function is called with it,
// twice in the page's order, through the completion the web view would hand over: each
// answers exactly once, the parameters stay legal whatever the call did, and the window
// sizes the geometry gives for the page's numbers stay inside the editor's limits.
#include "FuzzSupport.h"
#include "editor/EditorGeometry.h"
#include "editor/NativeFunctions.h"
#include "frame/PresetFiles.h"

using namespace praxle;

namespace
{
/** The editor window's size as the editor computes it from the page's calls. */
struct WindowShape
{
    double aspect = fuzz::plugin().pluginResources().stageAspect;
    int width = 0;

    void setStageSize (double stageWidth, double stageHeight)
    {
        if (const auto stage = geometry::stageAspect (stageWidth, stageHeight))
        {
            aspect = *stage;
            fuzz::require (std::isfinite (aspect) && aspect > 0.0, "a stage aspect is positive and finite");
            const auto limits = geometry::limitsFor (aspect);
            fuzz::require (limits.minimumWidth <= limits.maximumWidth && limits.minimumHeight >= 1 &&
                               limits.minimumHeight <= limits.maximumHeight,
                           "resize limits are ordered");
            resize (geometry::keptWidth (width));
        }
    }

    void resize (int newWidth)
    {
        fuzz::require (newWidth >= geometry::minimumWidth && newWidth <= geometry::maximumWidth,
                       "a window width inside the width range");
        const auto height = geometry::heightFor (newWidth, aspect);
        fuzz::require (height >= 1 && height <= geometry::maximumHeight, "a window height inside 1..maximum");
        width = newWidth;
    }
};

/** The functions as registered with a web view, serving the shared plug-in. Their preset
    folder and log lie in the scratch folder. */
struct Bridge
{
    WindowShape window;
    NativeFunctions functions{fuzz::plugin(),
                              {[this] (double w, double h) { window.setStageSize (w, h); },
                               [this] (int width) { window.resize (width); }, [] (const juce::File&) {}},
                              PageLog (fuzz::scratchFolder().getChildFile ("Logs/ui.log"))};
    juce::WebBrowserComponent::Options options =
        functions.registerWith (juce::WebBrowserComponent::Options{});
};

Bridge& bridge()
{
    static Bridge instance;
    return instance;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto* bytes = reinterpret_cast<const char*> (data);
    if (size > 4096 || ! juce::CharPointer_UTF8::isValidString (bytes, (int)size))
        return 0;
    const auto text = juce::String::fromUTF8 (bytes, (int)size);
    // The web view's messages pass the framework's JSON parser before any function sees
    // them; what that parser cannot take safely (deep nesting, overlong numbers) is not the
    // bridge's concern.
    if (! presetfile::parsesSafely (text, presetfile::maxJsonNesting))
        return 0;
    const auto parsed = juce::JSON::parse (text);
    const NativeFunctions::Arguments arguments =
        parsed.getArray() != nullptr ? *parsed.getArray() : NativeFunctions::Arguments{parsed};

    auto& plugin = fuzz::plugin();
    const auto& initial = fuzz::initialState();
    plugin.setStateInformation (initial.getData(), (int)initial.getSize());
    const auto presets = fuzz::scratchFolder().getChildFile ("Presets");
    fuzz::emptyFolder (presets);
    plugin.presetLibrary().setUserPresetDir (presets);

    // Twice through in the page's order, so that undo and redo meet the changes of the
    // first round and a load can find the preset a save wrote.
    const auto& registered = bridge().options.getNativeFunctions();
    const auto names = bridge().functions.names();
    fuzz::require (registered.size() == (size_t)names.size(), "every function is registered");
    for (int round = 0; round < 2; ++round)
        for (const auto& name : names)
        {
            int answers = 0;
            registered.at (name) (arguments, [&answers] (juce::var) { ++answers; });
            fuzz::require (answers == 1, "a native function answers exactly once");
            fuzz::requireLegalParameters (plugin);
        }
    return 0;
}
