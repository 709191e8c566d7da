#pragma once

#include "editor/PageLog.h"
#include "frame/FxProcessor.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include <span>

namespace praxle
{
/** The functions the page calls by name, and the "levels" object the editor sends it: the
    frame's own, then the effect's (FxProcessor::pageFunctions). Every handler takes the page's
    arguments as they come (missing, null, of any type) and converts them, never rejecting a
    call; registered, each answers its call exactly once. */
class NativeFunctions
{
public:
    /** What the functions ask of the editor window and of the desktop. */
    struct Hooks
    {
        /** The page's stage size in CSS pixels (width, height). */
        std::function<void (double, double)> setStageSize;
        /** A window width in pixels, already clamped to the allowed range. */
        std::function<void (int)> setWindowWidth;
        /** Shows a folder in the system's file browser. */
        std::function<void (const juce::File&)> revealFolder;
    };

    using Arguments = juce::Array<juce::var>;
    using Handler = juce::var (NativeFunctions::*) (const Arguments&);

    /** One function as the page knows it. */
    struct Entry
    {
        const char* name;
        Handler handler;
    };

    /** The frame's functions in the order they are registered, before the effect's. The build
        writes the shared page's list of names (praxle-native-names.js) from it. */
    static const std::span<const Entry> table;

    NativeFunctions (FxProcessor& processorToServe, Hooks editorHooks, PageLog pageLog);

    /** Options with every function of the table registered, then the effect's. */
    juce::WebBrowserComponent::Options registerWith (juce::WebBrowserComponent::Options options);

    /** Calls the function registered under name (tests); an unknown name answers undefined. */
    juce::var call (const juce::String& name, const Arguments& arguments);

    /** The names of every function, in the order they are registered. */
    juce::StringArray names() const;

    //==============================================================================
    /** Each ranged parameter's ID with its default as a normalised 0..1 value. */
    juce::var defaults (const Arguments&);
    /** Undoes one step as one multi-parameter write; a preset step advances presetGeneration. */
    juce::var undo (const Arguments&);
    /** Redoes one step, like undo. */
    juce::var redo (const Arguments&);
    /** The page's UI state text, "" when never set. */
    juce::var getUiState (const Arguments&);
    /** Stores argument 1, as text, as the UI state. */
    juce::var setUiState (const Arguments&);
    /** Arguments 1 and 2 are the page's stage width and height; the window takes their aspect. */
    juce::var setStageSize (const Arguments&);
    /** Argument 1 is a window width in pixels; the height follows from the aspect. */
    juce::var setWindowWidth (const Arguments&);
    /** The preset list record. */
    juce::var presets (const Arguments&);
    /** Loads preset kind (argument 1) and name (argument 2), then answers the list. */
    juce::var loadPreset (const Arguments&);
    /** Saves the current values under argument 1; the list with "saved", the name used or "". */
    juce::var savePreset (const Arguments&);
    /** Deletes the user preset named by argument 1, then answers the list. */
    juce::var deletePreset (const Arguments&);
    /** Creates the user preset folder and shows it. */
    juce::var revealPresets (const Arguments&);
    /** Applies the object of argument 1 (parameter ID to value in preset form) as one undo
        step; anything but an object is ignored. */
    juce::var applyValues (const Arguments&);
    /** Appends argument 1, as text, to the page's log. */
    juce::var praxleLog (const Arguments&);
    /** { "on", "ids" }: whether preset loads keep the parameters listed in "ids". */
    juce::var presetLock (const Arguments&);
    /** Turns the preset lock on when argument 1 is true, else off; answers like presetLock. */
    juce::var setPresetLock (const Arguments&);

    //==============================================================================
    /** { "factory", "user", "current", "keep", "version" }: the presets as the page sees them. */
    juce::var presetList() const;

    /** The "levels" event object: the meter peaks since the last call (taken and cleared),
        whether undo and redo are possible, and presetGeneration. */
    juce::var takeLevels();

private:
    FxProcessor& processor;
    Hooks hooks;
    PageLog log;
    std::vector<PageFunction> effectFunctions;

    JUCE_DECLARE_NON_COPYABLE (NativeFunctions)
};
} // namespace praxle
