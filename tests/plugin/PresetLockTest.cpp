// The preset lock ("Keep Mix and Output"): which changes it holds Mix and Output through, the
// saved state that carries it and the settings file a new instance starts from.
#include "editor/NativeFunctions.h"
#include "frame/FxProcessor.h"
#include "support/PluginInstance.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace
{
using Arguments = praxle::NativeFunctions::Arguments;
using praxle::test::raw;
using praxle::test::setRaw;

class PresetLock : public testing::Test
{
protected:
    void TearDown() override { root.deleteRecursively(); }

    /** A new instance whose user presets and settings live in the test's folder. */
    std::unique_ptr<praxle::FxProcessor> makePlugin() const
    {
        return praxle::test::makePlugin (root.getChildFile ("Presets"));
    }

    /** Mix and Output at values no preset holds, and Hall Decay away from every preset's. */
    static void setLevels (praxle::FxProcessor& p)
    {
        setRaw (p, "mix", 0.77f);
        setRaw (p, "output", -7.0f);
        setRaw (p, "hall_decay", 11.0f);
    }

    static bool levelsKept (const praxle::FxProcessor& p)
    {
        return std::abs (raw (p, "mix") - 0.77f) < 1e-4f && std::abs (raw (p, "output") + 7.0f) < 1e-3f;
    }

    const juce::File root = praxle::test::uniqueTempFolder ("praxle-lock");
    std::unique_ptr<praxle::FxProcessor> plugin = makePlugin();
    praxle::NativeFunctions functions{*plugin, {}, praxle::PageLog (root.getChildFile ("ui.log"))};
};
} // namespace

TEST_F (PresetLock, EveryKindOfPresetLoadKeepsMixAndOutputOnlyWhileLocked)
{
    // A user preset with its own levels, saved before anything is locked.
    setRaw (*plugin, "mix", 0.1f);
    setRaw (*plugin, "output", 3.0f);
    setRaw (*plugin, "hall_decay", 2.0f);
    ASSERT_EQ (plugin->savePreset ("Mine"), "Mine");

    const struct
    {
        const char* what;
        std::function<void()> load;
        float hallDecay; // what the preset sets
    } loads[] = {
        {"factory list", [this] { plugin->loadPreset ("factory", "Cathedral"); }, 9.4692824f},
        {"user preset", [this] { plugin->loadPreset ("user", "Mine"); }, 2.0f},
        {"host program", [this] { plugin->setCurrentProgram (13); }, 1.4665018f}, // "Small Chapel"
    };
    for (const bool locked : {true, false})
    {
        plugin->presetLibrary().setPresetLock (locked);
        for (const auto& load : loads)
        {
            plugin->setCurrentProgram (0);
            setLevels (*plugin);
            load.load();
            EXPECT_NEAR (raw (*plugin, "hall_decay"), load.hallDecay, 1e-3f) << load.what;
            EXPECT_EQ (levelsKept (*plugin), locked) << load.what << (locked ? ", locked" : ", unlocked");
        }
    }
}

TEST_F (PresetLock, ABUndoRedoAndRestoreSetEveryValueTheyHoldWhileLocked)
{
    setLevels (*plugin);
    juce::MemoryBlock saved;
    plugin->getStateInformation (saved);
    plugin->presetLibrary().setPresetLock (true);

    // A/B: the page applies a whole sound, levels included.
    auto sound = std::make_unique<juce::DynamicObject>();
    sound->setProperty ("mix", 0.5);
    sound->setProperty ("output", 1.0);
    functions.call ("applyValues", Arguments{juce::var (sound.release())});
    EXPECT_NEAR (raw (*plugin, "mix"), 0.5f, 1e-4f);
    EXPECT_NEAR (raw (*plugin, "output"), 1.0f, 1e-3f);

    functions.call ("undo", {});
    EXPECT_TRUE (levelsKept (*plugin));
    functions.call ("redo", {});
    EXPECT_NEAR (raw (*plugin, "mix"), 0.5f, 1e-4f);

    plugin->setStateInformation (saved.getData(), (int)saved.getSize());
    EXPECT_TRUE (levelsKept (*plugin));
}

TEST_F (PresetLock, UndoingALockedLoadRestoresWhatTheLoadChangedAndLeavesTheLevels)
{
    setLevels (*plugin);
    plugin->presetLibrary().setPresetLock (true);
    functions.call ("loadPreset", Arguments{"factory", "Cathedral"});
    ASSERT_NEAR (raw (*plugin, "hall_decay"), 9.4692824f, 1e-3f);

    // The levels move after the load, as the user's own step; undoing the load then takes back
    // only what it set, so the levels stay where the user put them.
    praxle::test::drag (*plugin, "mix", 0.6f);
    praxle::test::drag (*plugin, "hall_decay", 3.0f);
    functions.call ("undo", {}); // Hall Decay back to the preset's
    EXPECT_NEAR (raw (*plugin, "hall_decay"), 9.4692824f, 1e-3f);
    functions.call ("undo", {}); // the mix step
    functions.call ("undo", {}); // the load
    EXPECT_NEAR (raw (*plugin, "hall_decay"), 11.0f, 1e-3f);
    EXPECT_TRUE (levelsKept (*plugin));
}

TEST_F (PresetLock, TheStateCarriesItsOwnChoiceAndAStateWithoutOneReadsAsOff)
{
    plugin->presetLibrary().setPresetLock (true);
    juce::MemoryBlock locked;
    plugin->getStateInformation (locked);
    plugin->presetLibrary().setPresetLock (false);
    juce::MemoryBlock unlocked;
    plugin->getStateInformation (unlocked);

    // An instance that starts locked (the settings say so) takes each state's own choice.
    auto other = makePlugin();
    other->presetLibrary().setPresetLock (true);
    other->setStateInformation (unlocked.getData(), (int)unlocked.getSize());
    EXPECT_FALSE (other->presetLibrary().presetLock());
    other->setStateInformation (locked.getData(), (int)locked.getSize());
    EXPECT_TRUE (other->presetLibrary().presetLock());

    // A state saved before the lock existed.
    const auto xml = juce::AudioProcessor::getXmlFromBinary (locked.getData(), (int)locked.getSize());
    ASSERT_NE (xml, nullptr);
    xml->removeAttribute ("presetLock");
    juce::MemoryBlock old;
    juce::AudioProcessor::copyXmlToBinary (*xml, old);
    other->setStateInformation (old.getData(), (int)old.getSize());
    EXPECT_FALSE (other->presetLibrary().presetLock());
}

TEST_F (PresetLock, ANewInstanceStartsWithTheLastChoiceMadeInAnyInstance)
{
    EXPECT_FALSE (plugin->presetLibrary().settingsFile().exists());
    EXPECT_FALSE (makePlugin()->presetLibrary().presetLock()); // no settings file yet
    plugin->presetLibrary().setPresetLock (true);
    EXPECT_EQ (plugin->presetLibrary().settingsFile(), root.getChildFile ("settings.json"));
    EXPECT_TRUE (makePlugin()->presetLibrary().presetLock());
    makePlugin()->presetLibrary().setPresetLock (false);
    EXPECT_FALSE (makePlugin()->presetLibrary().presetLock());
    EXPECT_TRUE (plugin->presetLibrary().presetLock()); // a running instance keeps its own
}

TEST_F (PresetLock, ADamagedSettingsFileReadsAsOffAndOnlyTheLockIsRewritten)
{
    const auto file = plugin->presetLibrary().settingsFile();
    ASSERT_TRUE (root.createDirectory());
    const std::string damaged[] = {"",
                                   "{",
                                   "[true]",
                                   "{\"presetLock\": \"yes\"}",
                                   "{\"presetLock\": 1}",
                                   "\x01 presetLock true",
                                   std::string (100, '[')};
    for (const auto& bytes : damaged)
    {
        ASSERT_TRUE (file.replaceWithData (bytes.data(), bytes.size()));
        EXPECT_FALSE (makePlugin()->presetLibrary().presetLock()) << bytes;
    }

    // Entries of a readable file that are not the lock stay as they were.
    ASSERT_TRUE (file.replaceWithText ("{\"theme\": \"dark\", \"presetLock\": false}"));
    plugin->presetLibrary().setPresetLock (true);
    const auto stored = juce::JSON::parse (file);
    EXPECT_EQ (stored["theme"].toString(), "dark");
    EXPECT_TRUE (makePlugin()->presetLibrary().presetLock());

    // A settings file that cannot be written still leaves the choice with this instance.
    ASSERT_TRUE (file.deleteFile());
    ASSERT_TRUE (file.getChildFile ("keep").create()); // a folder with something in it is never replaced
    plugin->presetLibrary().setPresetLock (false);
    EXPECT_FALSE (plugin->presetLibrary().presetLock());
    EXPECT_TRUE (file.isDirectory());
}

TEST_F (PresetLock, ThePageReadsAndSetsTheLockWithTheIdsItKeeps)
{
    const auto answer = functions.call ("presetLock", {});
    EXPECT_EQ (answer["on"], juce::var (false));
    ASSERT_NE (answer["ids"].getArray(), nullptr);
    EXPECT_EQ (*answer["ids"].getArray(), (juce::Array<juce::var>{"mix", "output"}));

    EXPECT_EQ (functions.call ("setPresetLock", Arguments{true})["on"], juce::var (true));
    EXPECT_TRUE (plugin->presetLibrary().presetLock());
    // Only a true boolean locks: anything else the page might send unlocks.
    for (const auto& argument : {juce::var ("true"), juce::var (1), juce::var()})
    {
        plugin->presetLibrary().setPresetLock (true);
        EXPECT_EQ (functions.call ("setPresetLock", Arguments{argument})["on"], juce::var (false));
    }
}
