/*
 * Answers the calls that the editor's web page makes by name. registerWith binds each name to
 * call, which finds the handler in the frame's table or among the effect's own functions and
 * returns its answer as a juce::var. Arguments arrive untyped, so the frame's handlers convert or
 * check them before passing them to the processor or to the editor's hooks. The handlers that
 * load, save or delete presets answer with a list rebuilt after the change, so the page sees the
 * resulting state.
 */
#include "editor/NativeFunctions.h"

#include "editor/EditorGeometry.h"
#include "frame/NumberText.h"

#include <array>
#include <cmath>

namespace praxle
{
namespace
{
/** An argument as text: missing reads as "", an object or array as its JSON text. */
juce::String textOf (const juce::var& value)
{
    // The true asks for JSON on a single line.
    if (value.isObject() || value.isArray())
        return juce::JSON::toString (value, true);
    // The framework's number-to-text conversion casts NaN to an integer, which is undefined;
    // the page's JSON cannot carry NaN, so it reads as a missing argument.
    if (value.isDouble() && std::isnan ((double)value))
        return {};
    return value.toString();
}

/** An argument as a number: text is parsed, anything else that is not a number reads as 0. */
double numberOf (const juce::var& value)
{
    if (value.isString())
        return numbertext::leadingNumber (value.toString());
    // A boolean counts as 1 or 0; a missing argument, an object or an array falls through to 0.
    if (value.isInt() || value.isInt64() || value.isDouble() || value.isBool())
        return (double)value;
    return 0.0;
}

/** What call answers; a failure inside the framework (out of memory, a file system error) or
    inside the effect answers undefined, so that the page's promise settles whatever happens. */
template<typename Call>
juce::var answered (Call&& call)
{
    try
    {
        // Only the answer is lost when this throws: whatever the handler had already changed in
        // the processor stays changed.
        return call();
    }
    catch (...)
    {
        return {};
    }
}

juce::var objectOf (std::initializer_list<std::pair<juce::Identifier, juce::var>> properties)
{
    // The unique_ptr frees the object if adding a property throws; on return the var takes over
    // the released pointer and keeps it by reference count.
    auto object = std::make_unique<juce::DynamicObject>();
    for (const auto& [name, value] : properties)
        object->setProperty (name, value);
    return object.release();
}

/** The frame's functions in registration order, the entries of NativeFunctions::table. */
constexpr auto frameFunctions = std::to_array<NativeFunctions::Entry> ({
    {"defaults", &NativeFunctions::defaults},
    {"undo", &NativeFunctions::undo},
    {"redo", &NativeFunctions::redo},
    {"getUiState", &NativeFunctions::getUiState},
    {"setUiState", &NativeFunctions::setUiState},
    {"setStageSize", &NativeFunctions::setStageSize},
    {"setWindowWidth", &NativeFunctions::setWindowWidth},
    {"presets", &NativeFunctions::presets},
    {"loadPreset", &NativeFunctions::loadPreset},
    {"savePreset", &NativeFunctions::savePreset},
    {"deletePreset", &NativeFunctions::deletePreset},
    {"revealPresets", &NativeFunctions::revealPresets},
    {"applyValues", &NativeFunctions::applyValues},
    {"praxleLog", &NativeFunctions::praxleLog},
    {"presetLock", &NativeFunctions::presetLock},
    {"setPresetLock", &NativeFunctions::setPresetLock},
});
} // namespace

// constinit has the span set at compile time, so code that runs during static initialisation can
// already read the table.
constinit const std::span<const NativeFunctions::Entry> NativeFunctions::table{frameFunctions};

// The effect's functions are fetched once, here, so the names registered with the browser and the
// names call searches come from the same member.
NativeFunctions::NativeFunctions (FxProcessor& processorToServe, Hooks editorHooks, PageLog pageLog)
    : processor (processorToServe)
    , hooks (std::move (editorHooks))
    , log (std::move (pageLog))
    , effectFunctions (processorToServe.pageFunctions())
{
}

juce::WebBrowserComponent::Options NativeFunctions::registerWith (juce::WebBrowserComponent::Options options)
{
    // The callback captures this, so this object must outlive the browser component built from the
    // options. The name is captured by copy because the loop variable is gone by the time the page
    // calls. withNativeFunction returns new options, hence the reassignment.
    for (const auto& name : names())
        options = options.withNativeFunction (
            name, [this, name] (const Arguments& arguments,
                                juce::WebBrowserComponent::NativeFunctionCompletion done)
            { done (call (name, arguments)); });
    return options;
}

// The frame's table is searched first, so an effect function with the same name as a frame
// function is not reached from here. Both kinds run inside answered, which turns an exception into
// an undefined answer.
juce::var NativeFunctions::call (const juce::String& name, const Arguments& arguments)
{
    for (const auto& entry : table)
        if (name == entry.name)
            return answered ([&] { return (this->*entry.handler) (arguments); });
    for (const auto& function : effectFunctions)
        if (name == function.name)
            return answered ([&] { return function.answer (arguments); });
    // An unknown name gets the same undefined answer as a handler with nothing to report.
    return {};
}

juce::StringArray NativeFunctions::names() const
{
    juce::StringArray all;
    for (const auto& entry : table)
        all.add (entry.name);
    for (const auto& function : effectFunctions)
        all.add (function.name);
    return all;
}

//==============================================================================
juce::var NativeFunctions::defaults (const Arguments&)
{
    auto object = std::make_unique<juce::DynamicObject>();
    // getDefaultValue is normalised, so the page receives positions from 0 to 1 rather than values
    // in each parameter's own units.
    for (const auto* parameter : processor.rangedParameters())
        object->setProperty (parameter->getParameterID(), parameter->getDefaultValue());
    return object.release();
}

juce::var NativeFunctions::undo (const Arguments&)
{
    processor.undo();
    return {};
}

juce::var NativeFunctions::redo (const Arguments&)
{
    processor.redo();
    return {};
}

juce::var NativeFunctions::getUiState (const Arguments&)
{
    return processor.uiState();
}

juce::var NativeFunctions::setUiState (const Arguments& arguments)
{
    // Indexing a juce::Array past its end yields an empty var, so a call without arguments passes
    // on empty text instead of failing.
    processor.setUiState (textOf (arguments[0]));
    return {};
}

juce::var NativeFunctions::setStageSize (const Arguments& arguments)
{
    // The size goes to the hook unclamped, and a missing width or height arrives as 0. With no
    // hook set the call does nothing.
    if (hooks.setStageSize)
        hooks.setStageSize (numberOf (arguments[0]), numberOf (arguments[1]));
    return {};
}

juce::var NativeFunctions::setWindowWidth (const Arguments& arguments)
{
    // The hook receives a width already within the window's range: 5000 becomes 1944, 700.9
    // becomes 700, and a missing argument reads as 0 and becomes 648.
    if (hooks.setWindowWidth)
        hooks.setWindowWidth (geometry::clampedWidth (numberOf (arguments[0])));
    return {};
}

juce::var NativeFunctions::presets (const Arguments&)
{
    return presetList();
}

juce::var NativeFunctions::loadPreset (const Arguments& arguments)
{
    processor.loadPreset (textOf (arguments[0]), textOf (arguments[1]));
    // The answer does not say whether the load succeeded; the page has to read that from the
    // list's current entry.
    return presetList();
}

juce::var NativeFunctions::savePreset (const Arguments& arguments)
{
    // Saving comes before building the list, so the list describes the library after the save.
    const auto saved = processor.savePreset (textOf (arguments[0]));
    auto list = presetList();
    // presetList returns an object var, so the pointer is not null, and the property lands in the
    // same object that list refers to.
    list.getDynamicObject()->setProperty ("saved", saved);
    return list;
}

juce::var NativeFunctions::deletePreset (const Arguments& arguments)
{
    processor.deletePreset (textOf (arguments[0]));
    return presetList();
}

juce::var NativeFunctions::revealPresets (const Arguments&)
{
    const auto folder = processor.presetLibrary().userPresetDir();
    // Creating the folder first gives the hook something to show even before a user preset exists;
    // for an existing folder this changes nothing.
    folder.createDirectory();
    if (hooks.revealFolder)
        hooks.revealFolder (folder);
    return {};
}

juce::var NativeFunctions::applyValues (const Arguments& arguments)
{
    // An array is an object to the framework's var but has no properties to apply.
    const auto* values = arguments[0].getDynamicObject();
    // A missing argument, a number, text or an array ends here, with the processor untouched.
    if (values == nullptr)
        return {};

    processor.jumpToValues (values->getProperties());
    return {};
}

juce::var NativeFunctions::praxleLog (const Arguments& arguments)
{
    log.append (textOf (arguments[0]));
    return {};
}

juce::var NativeFunctions::presetLock (const Arguments&)
{
    const auto& library = processor.presetLibrary();
    juce::Array<juce::var> ids;
    for (const auto& id : library.lockableIds())
        ids.add (id);
    // The page gets the lock's state together with the ids it can apply to, so one call is enough
    // to draw it.
    return objectOf ({{"on", library.presetLock()}, {"ids", ids}});
}

juce::var NativeFunctions::setPresetLock (const Arguments& arguments)
{
    // Only a true boolean turns it on, so a missing or mistyped argument can never lock.
    processor.presetLibrary().setPresetLock (arguments[0].isBool() && (bool)arguments[0]);
    // The state is read back from the library rather than echoed from the argument. The empty
    // argument list is fine because presetLock ignores its arguments.
    return presetLock ({});
}

//==============================================================================
juce::var NativeFunctions::presetList() const
{
    // The whole list is gathered afresh from the library and processor on each call, so nothing
    // here needs updating when presets change.
    const auto& library = processor.presetLibrary();
    juce::Array<juce::var> factory, user, keep;
    for (const auto& preset : library.factoryPresets())
        factory.add (processor.presetVar (preset));
    for (const auto& preset : library.userPresets())
        user.add (processor.presetVar (preset));
    for (const auto& id : library.keepIds())
        keep.add (id);

    return objectOf (
        {{"factory", factory},
         {"user", user},
         {"current", objectOf ({{"kind", processor.presetKind()}, {"name", processor.presetName()}})},
         {"keep", keep},
         {"version", processor.pluginResources().version}});
}

// This has no entry in the frame's table, so it is meant for C++ callers. It sends the preset
// generation as a number instead of the preset list, which keeps the answer small.
juce::var NativeFunctions::takeLevels()
{
    const auto peaks = processor.takePeaks();
    return objectOf ({{"in", (double)peaks.input},
                      {"out", (double)peaks.output},
                      {"canUndo", processor.canUndo()},
                      {"canRedo", processor.canRedo()},
                      {"preset", processor.changeCounters().presetGeneration}});
}
} // namespace praxle
