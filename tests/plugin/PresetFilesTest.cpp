// User presets on disk: the file layout, names typed by the user, listing and sorting,
// saving, deleting, and files that were damaged or written by hand.
#include "frame/PresetFiles.h"
#include "frame/FxProcessor.h"
#include "support/PluginInstance.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
/** A plug-in whose user presets live in a fresh temporary folder (never the real one). */
class PresetFiles : public testing::Test
{
protected:
    // Only root is created. The preset folder stays absent so that tests can see how the library
    // behaves before the first save. The redirection has to come before a test saves or lists
    // anything.
    void SetUp() override
    {
        ASSERT_TRUE (root.createDirectory());
        plugin->presetLibrary().setUserPresetDir (folder);
    }

    void TearDown() override { root.deleteRecursively(); }

    float raw (const char* id) const { return praxle::test::raw (*plugin, id); }

    void setRaw (const char* id, float value) { praxle::test::setRaw (*plugin, id, value); }

    juce::String currentSound() const { return praxle::test::currentSound (*plugin); }

    // The names keep the library's own order, since the sorting test depends on it.
    juce::StringArray listedNames() const
    {
        juce::StringArray names;
        for (const auto& preset : plugin->presetLibrary().userPresets())
            names.add (preset.name);
        return names;
    }

    /** Every file below root, as paths relative to it. */
    juce::StringArray filesBelowRoot() const
    {
        juce::StringArray paths;
        // The search is recursive and does not ask to skip hidden files, so a temporary file left
        // behind under a dotted name would show up in the comparisons.
        for (const auto& file : root.findChildFiles (juce::File::findFiles, true, "*"))
            paths.add (file.getRelativePathFrom (root));
        paths.sort (false);
        return paths;
    }

    void write (const juce::String& fileName, const juce::String& text)
    {
        // Written in place, not through a temporary sibling, so that names near the file
        // system's limit can be made too.
        folder.createDirectory();
        const auto file = folder.getChildFile (fileName);
        // appendText adds to what is there, so an older file has to go first. A failed assertion
        // here ends only this helper, not the test that called it.
        file.deleteFile();
        ASSERT_TRUE (file.appendText (text, false, false, nullptr));
    }

    // Members are initialised in this order: folder is derived from root, and the plug-in is built
    // before SetUp points it at folder.
    const juce::File root = praxle::test::uniqueTempFolder ("praxle-presets");
    const juce::File folder = root.getChildFile ("Presets");
    std::unique_ptr<praxle::FxProcessor> plugin = praxle::test::makePlugin();
};
} // namespace

TEST_F (PresetFiles, TheFolderIsInTheMusicFolderUnlessRedirected)
{
    // An empty file object brings the default folder back. The test only asks for that path and
    // saves nothing while it is in force.
    plugin->presetLibrary().setUserPresetDir ({});
    EXPECT_EQ (plugin->presetLibrary().userPresetDir(),
               juce::File::getSpecialLocation (juce::File::userMusicDirectory)
                   .getChildFile ("Praxle Audio/Tollivar/Presets"));
    plugin->presetLibrary().setUserPresetDir (folder);
    EXPECT_EQ (plugin->presetLibrary().userPresetDir(), folder);
    EXPECT_TRUE (plugin->presetLibrary().userPresets().empty()); // the folder does not exist yet
}

TEST_F (PresetFiles, ASavedFileHasTheDocumentedLayout)
{
    setRaw ("routing", 1.0f);
    // This value has more than four decimals, so the file shows the rounding: 0.41227456 becomes
    // 0.4123, which single precision holds as 0.41229999065.... The two texts accepted below are
    // that number printed at different lengths.
    setRaw ("room_decay", 0.41227456f);
    const auto generation = plugin->changeCounters().presetGeneration;
    ASSERT_EQ (plugin->savePreset ("Hall A"), "Hall A");

    const auto file = folder.getChildFile ("Hall A.json");
    juce::MemoryBlock bytes;
    // The raw bytes are read because loading the file as a string would drop a byte-order mark
    // before the check could see it.
    ASSERT_TRUE (file.loadFileAsData (bytes));
    const auto text = bytes.toString();
    EXPECT_TRUE (text.startsWith ("{\r\n")) << "no byte-order mark, CR LF line ends";
    // Once each CR LF pair is taken out, a CR or LF that remains must have stood alone.
    EXPECT_EQ (text.replace ("\r\n", "").indexOfAnyOf ("\r\n"), -1) << "every line end is CR LF";

    const auto parsed = juce::JSON::parse (text);
    // top refers into the object that parsed holds, so parsed has to stay alive as long as top is
    // used.
    const auto& top = parsed.getDynamicObject()->getProperties();
    ASSERT_EQ (top.size(), 3);
    EXPECT_EQ (top.getName (0).toString(), "plugin");
    EXPECT_EQ (top.getName (1).toString(), "version");
    EXPECT_EQ (top.getName (2).toString(), "values");
    EXPECT_EQ (top["plugin"], juce::var ("Tollivar"));
    EXPECT_EQ (top["version"], juce::var (1));
    // Comparing the serialised text checks the order of the keys as well as their values.
    EXPECT_EQ (juce::JSON::toString (top["values"]), currentSound());
    EXPECT_TRUE (text.contains ("\"mix\": 0.300000011920929")) << "0.3 in single precision";
    EXPECT_TRUE (text.contains ("\"room_decay\": 0.4122999906539917") ||
                 text.contains ("\"room_decay\": 0.41229999065399"))
        << "rounded to 4 decimals in single precision";
    EXPECT_TRUE (text.contains ("\"routing\": \"Series\""));
    EXPECT_FALSE (text.contains ("bypass"));

    EXPECT_EQ (plugin->presetKind(), "user");
    EXPECT_EQ (plugin->presetName(), "Hall A");
    EXPECT_EQ (plugin->changeCounters().presetGeneration, generation + 1);
    EXPECT_EQ (filesBelowRoot(), juce::StringArray ("Presets/Hall A.json")) << "no temporary file is left";
}

TEST_F (PresetFiles, ASavedPresetLoadsBackAndSavingAgainOverwrites)
{
    plugin->loadPreset ("factory", "Crypt");
    setRaw ("mix", 0.2f);
    ASSERT_EQ (plugin->savePreset ("Mine"), "Mine");
    setRaw ("mix", 0.6f);
    ASSERT_EQ (plugin->savePreset ("Mine"), "Mine");

    // Loading Default moves the controls away from what was saved, so the values checked next must
    // come from the file. The routing and treble crossover come from Crypt and show that more than
    // the edited mix was stored.
    plugin->loadPreset ("factory", "Default");
    plugin->loadPreset ("user", "Mine");
    EXPECT_FLOAT_EQ (raw ("mix"), 0.6f);
    EXPECT_EQ (raw ("routing"), 1.0f);
    EXPECT_NEAR (raw ("treblexover"), 2200.0f, 0.1f);
    EXPECT_EQ (plugin->presetKind(), "user");
    EXPECT_EQ (plugin->presetName(), "Mine");
    EXPECT_EQ (listedNames(), juce::StringArray ("Mine"));
}

TEST_F (PresetFiles, TypedNamesAreCleanedUp)
{
    struct Case
    {
        juce::String typed, saved;
    };
    // Forbidden characters are removed, not replaced, so "Hall/2" becomes "Hall2". The name is cut
    // to 64 characters and its ends are trimmed after the cut: 63 y's, two spaces and a z are cut
    // to 63 y's and one space, and that space then goes too.
    const Case cases[] = {
        {"  My: Hall/2  ", "My Hall2"},
        {"???", ""},
        {"", ""},
        {"   ", ""},
        {juce::String::repeatedString ("x", 70), juce::String::repeatedString ("x", 64)},
        {juce::String::repeatedString ("y", 63) + "  z", juce::String::repeatedString ("y", 63)},
        {juce::String::fromUTF8 ("Kathedrale \xc3\xa4\xc3\xb6\xc3\xbc"),
         juce::String::fromUTF8 ("Kathedrale \xc3\xa4\xc3\xb6\xc3\xbc")},
    };
    for (const auto& c : cases)
    {
        const auto generation = plugin->changeCounters().presetGeneration;
        EXPECT_EQ (plugin->savePreset (c.typed), c.saved) << c.typed;
        // An empty result means that nothing was saved, so the preset generation must not move.
        if (c.saved.isEmpty())
            EXPECT_EQ (plugin->changeCounters().presetGeneration, generation) << c.typed;
        else
            EXPECT_TRUE (folder.getChildFile (c.saved + ".json").existsAsFile()) << c.typed;
    }
}

TEST_F (PresetFiles, HostileNamesNeverReachOutsideTheFolderOrHideTheFile)
{
    // This file sits one level above the preset folder, exactly where "../outside" would lead if
    // it were used as a path. Saving or deleting through such a name must leave it in place.
    const auto outside = root.getChildFile ("outside.json");
    ASSERT_TRUE (outside.replaceWithText ("{}"));
    const juce::String names[] = {"..",
                                  ".",
                                  "....",
                                  ". .",
                                  ".hidden",
                                  "../outside",
                                  "..\\outside",
                                  "/tmp/evil",
                                  "C:\\Windows\\evil",
                                  "Presets/../../outside",
                                  "~/evil",
                                  "line\nfeed",
                                  "\t",
                                  "\x1b[31mred",
                                  juce::String::charToString (0x85) + "next line"};
    for (const auto& name : names)
    {
        const auto saved = plugin->savePreset (name);
        EXPECT_FALSE (saved.startsWithChar ('.')) << name;
        // Removing the listed characters changes nothing only if the saved name has none of them.
        // An empty result, for a name that was refused, passes both checks.
        EXPECT_EQ (saved, saved.removeCharacters ("/\\:\n\t\x1b")) << name;
        // Deleting does not tidy a name as saving does, so the raw name is tried on its own. The
        // second call removes the file that the save made, if there was one.
        plugin->deletePreset (name);
        plugin->deletePreset (saved);
    }
    EXPECT_TRUE (outside.existsAsFile());
    for (const auto& path : filesBelowRoot())
        EXPECT_TRUE (path == "outside.json" ||
                     (path.startsWith ("Presets/") && ! path.startsWith ("Presets/.")))
            << path;
    EXPECT_EQ (filesBelowRoot(), juce::StringArray ("outside.json")) << "each saved file was deleted again";
}

TEST_F (PresetFiles, UserPresetsSortNaturallyIgnoringCase)
{
    for (const auto* name : {"Take 10", "take 2", "Alpha", "alpha"})
        write (juce::String (name) + ".json", "{}");
    // Digits compare as numbers, so 2 comes before 10. Comparing character by character, even
    // without case, would put "Take 10" before "take 2".
    EXPECT_EQ (listedNames(), juce::StringArray ("Alpha", "alpha", "take 2", "Take 10"));
}

TEST_F (PresetFiles, DeletingTheCurrentPresetMakesTheFirstFactoryPresetCurrent)
{
    plugin->loadPreset ("factory", "Cathedral");
    ASSERT_EQ (plugin->savePreset ("Other"), "Other");
    // "Mine" is saved last and so is the current preset; deleting "Other" must leave it current.
    ASSERT_EQ (plugin->savePreset ("Mine"), "Mine");
    const auto sound = currentSound();

    plugin->deletePreset ("Other");
    EXPECT_EQ (plugin->presetName(), "Mine");
    // The baseline is taken after the first delete, so the two names that match no preset are
    // measured alone.
    const auto generation = plugin->changeCounters().presetGeneration;
    plugin->deletePreset ("Nowhere");
    plugin->deletePreset (" Mine"); // deleting does not trim
    EXPECT_EQ (plugin->changeCounters().presetGeneration, generation);

    plugin->deletePreset ("Mine");
    EXPECT_EQ (plugin->presetKind(), "factory");
    EXPECT_EQ (plugin->presetName(), "Default");
    // Only the recorded preset falls back to Default. The controls keep the sound they had, here
    // still that of Cathedral.
    EXPECT_EQ (currentSound(), sound);
    EXPECT_TRUE (plugin->presetLibrary().userPresets().empty());
}

TEST_F (PresetFiles, DamagedOrHandWrittenFilesListOrAreSkipped)
{
    // A reader that calls itself for each bracket could run out of stack at this depth. The text
    // is used alone and again inside an object, so looking at the first character is not enough to
    // reject it.
    const juce::String deep = juce::String::repeatedString ("[", 100000);
    // The padding alone is 1 MiB, and this file must be skipped, while the one with 100000
    // characters of padding below must still be listed and load.
    const juce::String huge =
        "{\"values\": {}, \"pad\": \"" + juce::String::repeatedString ("x", 1 << 20) + "\"}";
    const juce::String large =
        "{\"values\": {\"mix\": 0.25}, \"pad\": \"" + juce::String::repeatedString ("x", 100000) + "\"}";
    write ("not json.json", "hello");
    write ("array.json", "[1, 2]");
    write ("number.json", "42");
    write ("empty.json", "");
    write ("deep.json", deep);
    write ("deep object.json", "{\"values\": " + deep + "}");
    write ("huge.json", huge);
    write ("large.json", large);
    write ("no values.json", "{\"plugin\": \"Tollivar\"}");
    // Numbers the framework's JSON reader would overflow on; the same digits in text are fine.
    write ("long integer.json", "{\"values\": {\"mix\": 1234567890123456789012}}");
    write ("long exponent.json", "{\"values\": {\"mix\": 1e0000000000001}}");
    write ("digits in text.json", "{\"values\": {}, \"note\": \"1234567890123456789012e0000000000001\"}");
    write ("values array.json", "{\"values\": [1, 2]}");
    write ("values text.json", "{\"values\": \"loud\"}");
    // Here the values object itself is sound and only its entries have unsuitable types, so the
    // file is listed and each entry is dealt with when it loads.
    write ("wrong types.json",
           R"({"values": {"mix": [1], "routing": 5, "freeze": "yes", "room_size": {}, "width": null}})");
    write (".Mine.json.1a2b3c4d.part", "{\"values\": {}}"); // left behind by an interrupted save
    write ("readme.txt", "{}");
    // A folder whose name ends in .json must not be listed as a preset.
    folder.getChildFile ("folder.json").createDirectory();

    // An object at the top is enough to be listed: values may be absent or of the wrong type. The
    // skipped files fail on their size, their syntax, their numbers or a top level that is not an
    // object.
    EXPECT_EQ (listedNames(), juce::StringArray ("digits in text", "large", "no values", "values array",
                                                 "values text", "wrong types"));

    // Holy Moly is loaded first so that a load that did nothing would not look like one that set
    // the defaults. A preset whose values are not an object then gives the same sound as one with
    // no values.
    plugin->loadPreset ("factory", "Holy Moly");
    plugin->loadPreset ("user", "values text");
    EXPECT_EQ (currentSound(), juce::JSON::toString (plugin->presetVar ({"", "", {}})["values"]));

    plugin->loadPreset ("user", "wrong types");
    // A value that is present but unusable does not fall back to the default: mix goes to 0, not
    // to its default of 0.3. The routing value 5 is a number, so it is limited to the last choice,
    // Series.
    EXPECT_EQ (raw ("mix"), 0.0f);
    EXPECT_EQ (raw ("routing"), 1.0f);
    EXPECT_EQ (raw ("freeze"), 0.0f);
    EXPECT_EQ (raw ("room_size"), 0.0f);
    EXPECT_EQ (raw ("width"), 0.0f);

    plugin->loadPreset ("user", "large");
    EXPECT_FLOAT_EQ (raw ("mix"), 0.25f);
}

TEST_F (PresetFiles, AFailedSaveKeepsTheOldFileAndTheCurrentPreset)
{
    // 62 four-byte characters fit a file name (253 of 255 bytes) but leave no room for the
    // temporary sibling, so the write fails after the old file was found.
    const auto name = juce::String::repeatedString (juce::String::charToString (0x1f3b9), 62);
    write (name + ".json", "{\"values\": {\"mix\": 0.1}}");
    plugin->loadPreset ("factory", "Crypt");

    // An empty name reports the failure. The old text must survive, no partial file may remain
    // beside it, and Crypt must stay current.
    EXPECT_EQ (plugin->savePreset (name), "");
    EXPECT_EQ (folder.getChildFile (name + ".json").loadFileAsString(), "{\"values\": {\"mix\": 0.1}}");
    EXPECT_EQ (filesBelowRoot().size(), 1);
    EXPECT_EQ (plugin->presetName(), "Crypt");

    // A preset folder that cannot be made fails the same way.
    ASSERT_TRUE (root.getChildFile ("file").replaceWithText ("x"));
    // The parent of this path is a plain file, so the folder cannot be created.
    plugin->presetLibrary().setUserPresetDir (root.getChildFile ("file/Presets"));
    EXPECT_EQ (plugin->savePreset ("Anything"), "");
    EXPECT_EQ (plugin->presetName(), "Crypt");
}
