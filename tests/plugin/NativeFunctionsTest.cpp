// The page's native functions called directly, as the web view would call them.
#include "editor/NativeFunctions.h"
#include "TestEffect.h"
#include "support/PluginInstance.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <random>

using praxle::NativeFunctions;

namespace
{
using Arguments = NativeFunctions::Arguments;

// Gives each test a plug-in, its native functions and a temporary folder that holds both the user
// presets and the page log. The three editor callbacks only append their arguments to vectors, so
// a test can check what the page asked of the window without opening one.
class NativeFunctionsTest : public testing::Test
{
protected:
    ~NativeFunctionsTest() override { root.deleteRecursively(); }

    float raw (const char* id) const { return praxle::test::raw (*plugin, id); }

    void setRaw (const char* id, float value) { praxle::test::setRaw (*plugin, id, value); }

    void drag (const char* id, float value) { praxle::test::drag (*plugin, id, value); }

    juce::var call (const char* name, const Arguments& arguments = {})
    {
        // Calls the function directly and returns its answer. Leaving the arguments out stands for
        // a page call with an empty argument list, which several tests use as an edge case.
        return functions.call (name, arguments);
    }

    // Keys in the order in which they were set, so comparing with a list checks the order as well
    // as the names. The value must hold an object, as the pointer is used unchecked.
    static juce::StringArray keysOf (const juce::var& object)
    {
        juce::StringArray keys;
        for (const auto& property : object.getDynamicObject()->getProperties())
            keys.add (property.name.toString());
        return keys;
    }

    // Names in list order. The value must hold an array, for instance the "factory" or "user"
    // entry of a preset list, not the whole answer.
    static juce::StringArray namesIn (const juce::var& presets)
    {
        juce::StringArray names;
        for (const auto& preset : *presets.getArray())
            names.add (preset["name"].toString());
        return names;
    }

    // Members are initialised in declaration order, and the plug-in and the functions both use
    // root, so it has to stay first. The vectors likewise precede the functions whose callbacks
    // write to them.
    const juce::File root = praxle::test::uniqueTempFolder ("praxle-bridge");
    std::unique_ptr<praxle::FxProcessor> plugin = praxle::test::makePlugin (root.getChildFile ("Presets"));
    std::vector<std::pair<double, double>> stageSizes;
    std::vector<int> windowWidths;
    std::vector<juce::File> revealed;
    NativeFunctions functions{*plugin,
                              {[this] (double w, double h) { stageSizes.emplace_back (w, h); },
                               [this] (int width) { windowWidths.push_back (width); },
                               [this] (const juce::File& folder) { revealed.push_back (folder); }},
                              praxle::PageLog (root.getChildFile ("Logs/ui.log"))};
};
} // namespace

TEST_F (NativeFunctionsTest, EveryFunctionIsRegisteredUnderItsNameWithTheNewestLast)
{
    const juce::StringArray expected{"defaults",    "undo",         "redo",           "getUiState",
                                     "setUiState",  "setStageSize", "setWindowWidth", "presets",
                                     "loadPreset",  "savePreset",   "deletePreset",   "revealPresets",
                                     "applyValues", "praxleLog",    "presetLock",     "setPresetLock",
                                     "clearTail",   "decayCurves",  "hostTempo"};
    // names() keeps the order of registration, so a new function belongs at the end of the
    // expected list.
    EXPECT_EQ (functions.names(), expected);

    const auto options = functions.registerWith ({});
    juce::StringArray registered;
    for (const auto& [name, function] : options.getNativeFunctions())
        registered.add (name.toString());
    // The web view options hold the functions in their container's own order, so both lists are
    // sorted and only the set of names is compared.
    registered.sort (false);
    auto sorted = expected;
    sorted.sort (false);
    EXPECT_EQ (registered, sorted);
}

TEST_F (NativeFunctionsTest, DefaultsListEveryRangedParameterNormalised)
{
    const auto defaults = call ("defaults");
    int ranged = 0;
    for (auto* parameter : plugin->getParameters())
        if (auto* p = dynamic_cast<juce::RangedAudioParameter*> (parameter))
        {
            ++ranged;
            EXPECT_DOUBLE_EQ ((double)defaults[p->getParameterID().toRawUTF8()], p->getDefaultValue())
                << p->getParameterID();
        }
    // The loop proves that each ranged parameter is listed with its default; the equal count
    // proves that nothing else is.
    EXPECT_EQ (keysOf (defaults).size(), ranged);
    EXPECT_TRUE (keysOf (defaults).contains ("bypass")); // kept parameters are listed too
    EXPECT_EQ ((double)defaults["routing"], 0.0);        // two choices, the first by default
    EXPECT_EQ ((double)defaults["freeze"], 0.0);
}

TEST_F (NativeFunctionsTest, UiStateIsTextThatTravelsWithTheSavedState)
{
    EXPECT_EQ (call ("getUiState"), juce::var (""));
    const juce::String state = R"({"drawer":true,"size":1296,"ab":{"a":{},"b":null}})";
    EXPECT_TRUE (call ("setUiState", {state}).isVoid());
    // The page's own state is not an undo step, so storing it must not make undo available.
    EXPECT_FALSE (plugin->canUndo());

    juce::MemoryBlock saved;
    plugin->getStateInformation (saved);
    auto restored = praxle::test::makePlugin();
    restored->setStateInformation (saved.getData(), (int)saved.getSize());
    EXPECT_EQ (restored->uiState(), state);

    // An object given instead of text is stored as its JSON on one line, so the page always reads
    // back a string.
    call ("setUiState", {juce::JSON::parse (R"({"drawer":false})")});
    EXPECT_EQ (call ("getUiState"),
               juce::var (juce::JSON::toString (juce::JSON::parse (R"({"drawer":false})"), true)));
    // A call without an argument clears the state.
    call ("setUiState");
    EXPECT_EQ (call ("getUiState"), juce::var (""));
}

TEST_F (NativeFunctionsTest, PresetListHasItsRecordShape)
{
    const auto list = call ("presets");
    EXPECT_EQ (keysOf (list), juce::StringArray ({"factory", "user", "current", "keep", "version"}));
    EXPECT_EQ (list["factory"].size(), (int)plugin->presetLibrary().factoryPresets().size());
    EXPECT_EQ (namesIn (list["factory"])[0], "Default");
    // The second entry shows that the list follows the library's order and that its records are
    // those presetVar builds.
    EXPECT_EQ (list["factory"][1], plugin->presetVar (plugin->presetLibrary().factoryPresets()[1]));
    EXPECT_EQ (list["user"].size(), 0);
    EXPECT_EQ (list["current"]["kind"], juce::var ("factory"));
    EXPECT_EQ (list["current"]["name"], juce::var ("Default"));
    EXPECT_EQ (juce::JSON::toString (list["keep"], true), R"(["bypass", "clear"])");
    EXPECT_EQ (list["version"], juce::var (JucePlugin_VersionString)); // as built, from VERSION
}

TEST_F (NativeFunctionsTest, UndoAfterALoadRestoresOneStepAndAdvancesThePresetNumber)
{
    // The drag makes a value of its own to return to, 0.8, which is neither the default 0.3 nor
    // the preset's 0.25. The undo below therefore has to restore what stood before the load.
    drag ("mix", 0.8f);
    const auto list = call ("loadPreset", {"factory", "Vocal Glow"});
    EXPECT_EQ (list["current"]["name"], juce::var ("Vocal Glow"));
    EXPECT_EQ (raw ("routing"), 1.0f);
    EXPECT_NEAR (raw ("mix"), 0.25f, 1e-6f);

    const auto generation = plugin->changeCounters().presetGeneration;
    const auto sequence = plugin->changeCounters().bulkWriteSeq;
    EXPECT_TRUE (call ("undo").isVoid());
    EXPECT_NEAR (raw ("mix"), 0.8f, 1e-6f);
    EXPECT_EQ (raw ("routing"), 0.0f);
    EXPECT_EQ (plugin->changeCounters().presetGeneration, generation + 1);
    // A bulk write moves the sequence on by two, so it is even whenever no write is under way. The
    // undo gives + 2 and the redo after it + 4.
    EXPECT_EQ (plugin->changeCounters().bulkWriteSeq, sequence + 2);
    EXPECT_EQ (plugin->presetKind(), "factory");
    // Undo brings back the values but not the label: Vocal Glow remains the current preset. The
    // raised preset number is how the page learns of the change, through takeLevels.
    EXPECT_EQ (plugin->presetName(), "Vocal Glow");
    EXPECT_EQ ((int)functions.takeLevels()["preset"], generation + 1);

    call ("redo");
    EXPECT_NEAR (raw ("mix"), 0.25f, 1e-6f);
    EXPECT_EQ (plugin->changeCounters().presetGeneration, generation + 2);
    EXPECT_EQ (plugin->changeCounters().bulkWriteSeq, sequence + 4);
}

TEST_F (NativeFunctionsTest, UndoOfAKnobDragKeepsThePresetNumber)
{
    // Two drags make two undo steps, so one undo goes from 0.1 back to 0.7 and not to the default.
    // Undoing a single knob leaves the preset number alone, unlike undoing a load.
    drag ("mix", 0.7f);
    drag ("mix", 0.1f);
    const auto generation = plugin->changeCounters().presetGeneration;
    call ("undo");
    EXPECT_NEAR (raw ("mix"), 0.7f, 1e-6f);
    EXPECT_EQ (plugin->changeCounters().presetGeneration, generation);
    call ("redo");
    EXPECT_NEAR (raw ("mix"), 0.1f, 1e-6f);
    EXPECT_EQ (plugin->changeCounters().presetGeneration, generation);
    EXPECT_EQ (plugin->changeCounters().bulkWriteSeq % 2, 0);
}

TEST_F (NativeFunctionsTest, ApplyValuesChangesOnlyTheListedValuesAsOneStep)
{
    setRaw ("room_size", 0.6f);
    // Without this the earlier write to room_size could still be in the history; now the call
    // below is the only step to undo.
    plugin->undoManagerForAttachments()->clearUndoHistory();
    const auto before = call ("presets");
    const auto sequence = plugin->changeCounters().bulkWriteSeq;

    // The unknown name is skipped without spoiling the valid value beside it.
    EXPECT_TRUE (call ("applyValues", {juce::JSON::parse (R"({"mix": 0.5, "nonsense": 3})")}).isVoid());
    EXPECT_NEAR (raw ("mix"), 0.5f, 1e-6f);
    EXPECT_NEAR (raw ("room_size"), 0.6f, 1e-6f);
    EXPECT_EQ (plugin->changeCounters().valuesGeneration, 1);
    EXPECT_EQ (plugin->changeCounters().bulkWriteSeq, sequence + 2);

    // Read after applyValues and before undo, so the + 1 below belongs to the undo alone.
    const auto generation = plugin->changeCounters().presetGeneration;
    call ("undo");
    EXPECT_NEAR (raw ("mix"), 0.3f, 1e-6f);
    EXPECT_EQ (plugin->changeCounters().presetGeneration, generation + 1);
    EXPECT_EQ (call ("presets")["current"], before["current"]);
}

TEST_F (NativeFunctionsTest, ApplyValuesIgnoresAnythingButAnObject)
{
    // The second value is text that looks like an object and the fourth is an array with an object
    // inside. Neither is parsed or searched for values.
    const juce::var notObjects[] = {juce::var(), juce::var ("{\"mix\":0.9}"), juce::var (0.9),
                                    juce::JSON::parse ("[0.9, {\"mix\": 0.9}]"), juce::var (true)};
    for (const auto& value : notObjects)
        call ("applyValues", {value});
    call ("applyValues");
    EXPECT_NEAR (raw ("mix"), 0.3f, 1e-6f);
    EXPECT_EQ (plugin->changeCounters().valuesGeneration, 0);
    // A sequence still at 0 shows that the values were refused before a bulk write began, rather
    // than written and found to be empty.
    EXPECT_EQ (plugin->changeCounters().bulkWriteSeq, 0);
    EXPECT_FALSE (plugin->canUndo());
}

TEST_F (NativeFunctionsTest, SavingMakesTheUserPresetCurrentAndAnswersItsName)
{
    const auto generation = plugin->changeCounters().presetGeneration;
    const auto list = call ("savePreset", {"Hall A"});
    EXPECT_EQ (keysOf (list), juce::StringArray ({"factory", "user", "current", "keep", "version", "saved"}));
    EXPECT_EQ (namesIn (list["user"]), juce::StringArray ("Hall A"));
    EXPECT_EQ (list["user"][0]["category"], juce::var ("User"));
    EXPECT_EQ (list["current"]["kind"], juce::var ("user"));
    EXPECT_EQ (list["current"]["name"], juce::var ("Hall A"));
    EXPECT_EQ (list["saved"], juce::var ("Hall A"));
    EXPECT_GT ((int)functions.takeLevels()["preset"], generation);

    // None of these gives a usable name. The answer then has an empty "saved" and the preset saved
    // before stays current, so the page can tell a refusal from a success.
    for (const auto& unusable : {juce::var ("???"), juce::var(), juce::var ("   ")})
    {
        const auto refused = call ("savePreset", {unusable});
        EXPECT_EQ (refused["saved"], juce::var (""));
        EXPECT_EQ (refused["current"]["name"], juce::var ("Hall A"));
    }
}

TEST_F (NativeFunctionsTest, DeletingTheCurrentUserPresetFallsBackToTheFirstFactoryPreset)
{
    call ("savePreset", {"Keep Me"});
    // Changed after the first save, so that Hall A holds a mix of 0.9, which the default preset
    // does not.
    setRaw ("mix", 0.9f);
    call ("savePreset", {"Hall A"});
    const auto other = call ("deletePreset", {"Keep Me"});
    EXPECT_EQ (namesIn (other["user"]), juce::StringArray ("Hall A"));
    EXPECT_EQ (other["current"]["name"], juce::var ("Hall A"));

    const auto list = call ("deletePreset", {"Hall A"});
    EXPECT_EQ (list["user"].size(), 0);
    EXPECT_EQ (list["current"]["kind"], juce::var ("factory"));
    EXPECT_EQ (list["current"]["name"], juce::var ("Default"));
    // Falling back changes only the label. The mix stays at 0.9 instead of going to Default's 0.3,
    // so deleting a preset does not alter the sound.
    EXPECT_NEAR (raw ("mix"), 0.9f, 1e-6f);

    EXPECT_EQ (call ("deletePreset", {"Hall A"}), list); // gone already: nothing changes
    // An unknown name and a missing argument both answer with the unchanged list instead of an
    // error.
    EXPECT_EQ (call ("loadPreset", {"factory", "No Such Preset"}), list);
    EXPECT_EQ (call ("loadPreset"), list);
}

TEST_F (NativeFunctionsTest, WindowFunctionsPassSizesToTheEditor)
{
    call ("setStageSize", {juce::var (1363), juce::var (1584)});
    // Numeric text is converted and a missing height becomes 0. Stage sizes are handed on without
    // limits, unlike the window width below.
    call ("setStageSize", {juce::var ("800"), juce::var()});
    EXPECT_EQ (stageSizes, (std::vector<std::pair<double, double>>{{1363, 1584}, {800, 0}}));

    for (const auto& width :
         {juce::var (500), juce::var (5000), juce::var (1296), juce::var(), juce::var ("700"),
          juce::var (1e300), juce::var (std::nan ("")), juce::JSON::parse ("[1000]")})
        call ("setWindowWidth", {width});
    // Widths are held between 648 and 1944: 500 gives 648, 5000 and 1e300 give 1944, and the text
    // "700" gives 700. An empty value, NaN and an array all end at the lower limit.
    EXPECT_EQ (windowWidths, (std::vector<int>{648, 1944, 1296, 648, 700, 1944, 648, 648}));
}

TEST_F (NativeFunctionsTest, RevealCreatesThePresetFolderAndShowsIt)
{
    // The folder does not exist until something needs it, so the call has to create it before
    // passing it to the editor.
    EXPECT_FALSE (plugin->presetLibrary().userPresetDir().exists());
    EXPECT_TRUE (call ("revealPresets").isVoid());
    EXPECT_TRUE (plugin->presetLibrary().userPresetDir().isDirectory());
    EXPECT_EQ (revealed, std::vector<juce::File>{plugin->presetLibrary().userPresetDir()});
}

TEST_F (NativeFunctionsTest, PraxleLogAppendsToThePageLog)
{
    EXPECT_TRUE (call ("praxleLog", {"hello"}).isVoid());
    call ("praxleLog", {juce::JSON::parse (R"({"a":[1,2]})")});
    call ("praxleLog");
    juce::StringArray lines;
    // Entries end with a carriage return and a line feed. Splitting at the line feed leaves the
    // carriage return on each entry, which the checks below include.
    lines.addTokens (root.getChildFile ("Logs/ui.log").loadFileAsString(), "\n", "");
    ASSERT_EQ (lines.size(), 4); // three entries and the end after the last
    EXPECT_TRUE (lines[0].endsWith (" hello\r"));
    EXPECT_TRUE (
        lines[1].endsWith (" " + juce::JSON::toString (juce::JSON::parse (R"({"a":[1,2]})"), true) + "\r"));
    // A call without an argument still writes a line.
    EXPECT_TRUE (lines[2].endsWith ("\r"));
}

TEST (NativeFunctionsLevels, LevelsAreTakenOnce)
{
    // Uses TestEffect instead of the fixture's plug-in because its output gain is known: input 0.5
    // at gain 0.5 must read 0.25.
    TestEffect effect;
    NativeFunctions functions{effect, {}, praxle::PageLog (juce::File())};
    effect.outputGain = 0.5f;
    effect.prepareToPlay (48000.0, 64);
    auto block = constantBuffer (2, 64, 0.5f);
    juce::MidiBuffer midi;
    effect.processBlock (block, midi);
    // Gives undo one step, for canUndo, while the next line raises the preset number to 1. Both
    // come after the block, so the peaks are those of the unbypassed effect.
    praxle::test::drag (effect, "bypass", 1.0f);
    effect.setCurrentPreset ("factory", "Default");

    const auto first = functions.takeLevels();
    EXPECT_EQ (juce::JSON::toString (first, true),
               R"({"in": 0.5, "out": 0.25, "canUndo": true, "canRedo": false, "preset": 1})");
    EXPECT_TRUE (first["in"].isDouble());
    // takeLevels reads through the same meters as takePeaks, so the peak is gone for whoever asks
    // next.
    EXPECT_EQ (effect.takePeaks().input, 0.0f);

    const auto second = functions.takeLevels();
    EXPECT_EQ ((double)second["in"], 0.0);
    EXPECT_EQ ((double)second["out"], 0.0);
    // Only the peaks are used up by reading; the preset number stays until the next change.
    EXPECT_EQ ((int)second["preset"], 1);
}

namespace
{
/** Random page arguments: every JSON type, values at and beyond the edges, and text that
    names presets, choices and parameters. */
class ArgumentMaker
{
public:
    // A fixed seed repeats the same run with the same standard library. Another library may draw
    // other arguments, because the standard does not prescribe how uniform_int_distribution maps
    // the generator's numbers.
    explicit ArgumentMaker (unsigned seed)
        : random (seed)
    {
    }

    // Zero to three arguments, so functions also meet too few and too many. Each may nest two
    // levels deep.
    Arguments list()
    {
        Arguments arguments;
        for (int n = pick (4); n > 0; --n)
            arguments.add (value (2));
        return arguments;
    }

private:
    // A number from 0 to count - 1; count must be at least 1.
    int pick (int count) { return std::uniform_int_distribution<int> (0, count - 1) (random); }

    // Each nested call gets a smaller depth, and at depth 0 the switch can only reach its default,
    // a scalar, so the recursion ends. Above that, picks 0 and 4 also give scalars: two in five,
    // against one in five each for long text, an array and an object.
    juce::var value (int depth)
    {
        static const juce::var scalars[] = {juce::var(),
                                            juce::var (true),
                                            juce::var (false),
                                            juce::var (0),
                                            juce::var (-1),
                                            juce::var (std::numeric_limits<int>::max()),
                                            juce::var ((juce::int64)1 << 62),
                                            juce::var (1e308),
                                            juce::var (-1e308),
                                            juce::var (std::nan ("")),
                                            juce::var (HUGE_VAL),
                                            juce::var (-0.0),
                                            juce::var (0.5),
                                            juce::var (1363.0),
                                            juce::var (""),
                                            juce::var ("factory"),
                                            juce::var ("user"),
                                            juce::var ("Cathedral"),
                                            juce::var ("Series"),
                                            juce::var ("mix"),
                                            juce::var ("../../x"),
                                            juce::var ("a\r\nb\x1b[2J"),
                                            juce::var ("NaN"),
                                            juce::var ("1e999")};
        switch (depth > 0 ? pick (5) : 0)
        {
            case 1:
                // Between 5 and 100000 characters, as the repeated piece has five.
                return juce::String::repeatedString ("long ", 1 + pick (20000));
            case 2:
            {
                juce::Array<juce::var> array;
                for (int n = pick (4); n > 0; --n)
                    array.add (value (depth - 1));
                return array;
            }
            case 3:
            {
                static const char* keys[] = {"mix", "routing", "freeze", "bypass", "room_size", "x", ""};
                auto object = std::make_unique<juce::DynamicObject>();
                // A key drawn twice overwrites its first value, so the object may end up with
                // fewer properties than were drawn.
                for (int n = pick (4); n > 0; --n)
                    object->setProperty (keys[pick ((int)std::size (keys))], value (depth - 1));
                // The returned var takes over the object and counts references to it, so the
                // unique_ptr has to let go of it here.
                return object.release();
            }
            default:
                return scalars[pick ((int)std::size (scalars))];
        }
    }

    std::mt19937 random;
};
} // namespace

TEST_F (NativeFunctionsTest, EveryCallIsAnsweredOnceWhateverTheArguments)
{
    const auto options = functions.registerWith ({});
    const auto names = functions.names();
    ArgumentMaker make (20240611);
    // Picks the functions from a generator of its own, so their order does not depend on how many
    // numbers the arguments used up.
    std::mt19937 order (7);
    for (int call = 0; call < 3000; ++call)
    {
        const auto name = names[(int)(order() % (unsigned)names.size())];
        const auto arguments = make.list();
        int answers = 0;
        // The counter is a local variable checked right after the call, so a function has to
        // answer before it returns; a later answer would count as none.
        options.getNativeFunctions().at (name) (arguments, [&answers] (juce::var) { ++answers; });
        ASSERT_EQ (answers, 1) << name << " " << juce::JSON::toString (arguments, true).substring (0, 200);
    }

    // An odd value would mean that one of the calls left a bulk write open.
    EXPECT_EQ (plugin->changeCounters().bulkWriteSeq % 2, 0);
    for (auto* parameter : plugin->getParameters())
    {
        const auto value = parameter->getValue();
        // NaN fails both comparisons, so this catches it as well as values out of range.
        EXPECT_TRUE (value >= 0.0f && value <= 1.0f) << parameter->getName (32);
    }
    const auto log = root.getChildFile ("Logs/ui.log");
    // The long texts sent to praxleLog count towards this limit too, so the log has to bound its
    // file whatever the page writes.
    EXPECT_LE (log.getSize(), praxle::PageLog::maxFileBytes);
}
