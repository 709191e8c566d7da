// Presets as a host that leads CLAP offers them: its browser lists them through the discovery
// factory, preset-load loads one by its key or its file, and a state loaded for a preset is taken
// as one. A load keeps the tail ringing and the preset lock holding, as the page's loads do.
#include "PresetFixture.h"
#include "Render.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace praxle::clapHost
{
namespace
{
constexpr double rate = 48000.0;
constexpr std::uint32_t blockSize = 256;
/** Cathedral's Hall Decay, in seconds, as its preset lists it. */
constexpr double cathedralHallDecay = 9.4692824;

// Needs count above 0 and from + count within samples.
double rms (const std::vector<float>& samples, std::size_t from, std::size_t count)
{
    double sum = 0.0;
    for (auto i = from; i < from + count; ++i)
        sum += static_cast<double> (samples[i]) * samples[i];
    return std::sqrt (sum / static_cast<double> (count));
}

/** Rings the instance with noise, lets the tail ring a little, runs load between two blocks and
    rings on. Gives the quietest 5 ms of the 100 ms after the load over the 5 ms before it: near 0
    when the load cut the tail. */
double tailKeptThroughLoad (Instance& instance, const std::function<void()>& load)
{
    // 5 ms at 48 kHz; the 4800 frames rendered after the load hold exactly 20 such windows.
    constexpr std::size_t window = 240;
    render (instance, noise (static_cast<std::size_t> (rate / 2), 0.5f), blockSize);
    const auto before = render (instance, Stereo (static_cast<std::size_t> (rate / 5)), blockSize);
    load();
    const auto after = render (instance, Stereo (static_cast<std::size_t> (rate / 10)), blockSize);
    const auto reference = rms (before.left, before.frames() - window, window);
    // Starting from the reference caps the result at 1, even if the new preset rings louder than
    // the old one.
    auto quietest = reference;
    for (std::size_t at = 0; at + window <= after.frames(); at += window)
        quietest = std::min (quietest, rms (after.left, at, window));
    return quietest / reference;
}

// Goes through a flush rather than a processed block, so it takes no audio time. The name has to
// be one the instance lists.
void set (Instance& instance, const char* name, double value)
{
    InputEvents events;
    events.addValue (0, instance.parameterNamed (name)->id, value);
    instance.flush (events);
}

double valueOf (const Instance& instance, const char* name)
{
    return instance.value (instance.parameterNamed (name)->id);
}

// Values come in the order the parameters are listed, so the results of two instances can be
// compared element by element.
std::vector<double> allValues (const Instance& instance)
{
    std::vector<double> values;
    for (const auto& info : instance.parameters())
        values.push_back (instance.value (info.id));
    return values;
}

// Mix is moved as well, so a test can tell whether a load took the state's Mix or held the locked
// one. A failed save gives an empty vector.
std::vector<std::uint8_t> stateWithHallDecay (double seconds)
{
    Instance source (library());
    set (source, "Hall Decay", seconds);
    set (source, "Mix", 0.9);
    return source.saveState().value_or (std::vector<std::uint8_t>{});
}

// Sets one value the preset lock leaves alone, hall_decay, and one it holds, mix, so a single load
// shows both behaviours.
const char* const userPreset =
    R"({"plugin": "Tollivar", "version": 1, "values": {"hall_decay": 7.5, "mix": 0.9}})";
} // namespace

TEST (PresetDiscovery, ListsTheFactoryPresetsInTheCommittedOrderWithTheirMetadata)
{
    PRAXLE_ONLY_OURS();
    const auto* factory = discoveryFactory (library(), clap::discovery::factoryIds[0]);
    ASSERT_NE (factory, nullptr);
    // Both ids have to lead to the very same factory object, not just to an equal one.
    EXPECT_EQ (discoveryFactory (library(), clap::discovery::factoryIds[1]), factory);
    ASSERT_EQ (factory->count (factory), 1u);
    // Index 1 is one past the only provider, and the answer has to be null.
    EXPECT_EQ (factory->getDescriptor (factory, 1), nullptr);

    const auto found = discover (*factory);
    // The message is built only when the check fails, and then there is an error for front to
    // read.
    EXPECT_TRUE (found.errors.empty()) << found.errors.front();
    EXPECT_EQ (found.fileExtensions, std::vector<std::string>{"json"});
    ASSERT_EQ (found.locations.size(), 2u);
    EXPECT_EQ (found.locations[0].kind, clap::presetLocationPlugin);
    EXPECT_EQ (found.locations[0].flags, clap::discovery::isFactoryContent);
    EXPECT_TRUE (found.locations[0].location.empty());
    EXPECT_EQ (found.locations[1].kind, clap::presetLocationFile);
    EXPECT_EQ (found.locations[1].flags, clap::discovery::isUserContent);
    // Only the end of the path is fixed; what comes before depends on the home folder.
    EXPECT_TRUE (found.locations[1].location.ends_with ("/Praxle Audio/Tollivar/Presets"))
        << found.locations[1].location;

    const auto keys = committedFactoryKeys();
    // Pins the count itself, so a key file that is missing or cut short fails here instead of
    // making the loop below check less.
    ASSERT_EQ (keys.size(), 25u);
    ASSERT_EQ (found.presets.size(), keys.size());
    const auto pluginId = std::string ("clap:") + library().descriptor()->id;
    // Compared by position, so a preset that moved fails as well as one that was renamed or
    // dropped.
    for (std::size_t i = 0; i < keys.size(); ++i)
    {
        const auto& preset = found.presets[i];
        EXPECT_EQ (preset.loadKey, keys[i]) << "factory preset keys must stay as committed";
        EXPECT_EQ (preset.name, keys[i]);
        EXPECT_EQ (preset.flags, clap::discovery::isFactoryContent) << preset.name;
        EXPECT_EQ (preset.creators, std::vector<std::string>{"Praxle Audio"}) << preset.name;
        EXPECT_EQ (preset.pluginIds, std::vector<std::string>{pluginId}) << preset.name;
        ASSERT_FALSE (preset.features.empty()) << preset.name;
        EXPECT_EQ (preset.features.front(), "audio-effect") << preset.name;
    }
    const auto cathedral = std::find_if (found.presets.begin(), found.presets.end(),
                                         [] (const auto& p) { return p.name == "Cathedral"; });
    // Has to stop the test, as the next line reads through the iterator.
    ASSERT_NE (cathedral, found.presets.end());
    EXPECT_EQ (cathedral->features, (std::vector<std::string>{"audio-effect", "spaces"}));
}

TEST (PresetDiscovery, DescribesAUserPresetFileAndReportsABrokenOne)
{
    PRAXLE_ONLY_OURS();
    const UserPresetFolder folder (false);
    const auto good = folder.write ("Long Hall.json", userPreset);
    // The JSON ends before the value, so the file can be opened but not parsed.
    const auto broken = folder.write ("Broken.json", "{ \"values\": ");
    const auto found =
        discover (*discoveryFactory (library(), clap::discovery::factoryIds[0]), {good, broken});

    // The 25 factory presets and the one good file; the broken file adds an error but no preset.
    // The user preset is last because the factory location is read first.
    ASSERT_EQ (found.presets.size(), 26u);
    const auto& user = found.presets.back();
    EXPECT_EQ (user.name, "Long Hall");
    // The file's path is enough to find this preset, so it needs no key, unlike a factory preset.
    EXPECT_TRUE (user.loadKey.empty());
    EXPECT_EQ (user.flags, clap::discovery::isUserContent);
    EXPECT_EQ (user.pluginIds, std::vector<std::string>{std::string ("clap:") + library().descriptor()->id});
    ASSERT_EQ (found.errors.size(), 1u);
    EXPECT_TRUE (found.errors[0].starts_with ("Broken.json: not a preset file")) << found.errors[0];
}

// Loads a preset in three ways while the tail rings and the lock is on. Each has to take the
// preset's Hall Decay, leave Mix and Output where the host set them, and keep the sound going.
TEST (PresetLoad, KeepsTheTailAndTheLockedLevelsForAKeyAFileAndAStateForAPreset)
{
    PRAXLE_ONLY_OURS();
    // Made before any instance, because instances read the lock from the settings file; it has to
    // outlive them too.
    const UserPresetFolder folder (true);
    const auto file = folder.write ("Long Hall.json", userPreset);
    const auto presetState = stateWithHallDecay (6.0);
    struct Case
    {
        const char* what;
        std::function<bool (Instance&)> load;
        double hallDecay;
        // A state load is not a preset-load request, so the host gets no preset report for it,
        // although its values are taken as a preset's.
        bool toldAsPresetLoad;
    };
    const Case cases[] = {
        {"factory key",
         [] (Instance& i) { return i.loadPreset (clap::presetLocationPlugin, nullptr, "Cathedral"); },
         cathedralHallDecay, true},
        {"user file",
         [&] (Instance& i) { return i.loadPreset (clap::presetLocationFile, file.c_str(), nullptr); }, 7.5,
         true},
        {"state for a preset",
         [&] (Instance& i) { return i.loadState (presetState, clap::stateContextForPreset); }, 6.0, false},
    };
    for (const auto& [what, load, hallDecay, toldAsPresetLoad] : cases)
    {
        Instance instance (library());
        ASSERT_TRUE (instance.activate (rate, blockSize));
        // Neither level could come from a load: Mix is 0.4 in Cathedral and 0.9 in the file and
        // the state, and Cathedral's Output is -2.4.
        set (instance, "Mix", 0.77);
        set (instance, "Output", -3.0);
        // Counted after the two sets, so that just the load's own rescan is measured.
        const auto rescans = instance.host().valueRescans;
        auto loaded = false;
        // The helper runs a function that returns nothing, so the result of the load is carried
        // out through loaded.
        const auto kept = tailKeptThroughLoad (instance, [&] { loaded = load (instance); });
        ASSERT_TRUE (loaded) << what;
        EXPECT_GT (kept, 0.1) << what << ": the tail was cut";
        EXPECT_NEAR (valueOf (instance, "Hall Decay"), hallDecay, 1e-4) << what;
        EXPECT_NEAR (valueOf (instance, "Mix"), 0.77, 1e-6) << what << ": the lock did not hold Mix";
        EXPECT_NEAR (valueOf (instance, "Output"), -3.0, 1e-5) << what << ": the lock did not hold Output";
        // One rescan for the whole load, however many values it changed.
        EXPECT_EQ (instance.host().valueRescans, rescans + 1) << what;
        const auto& reports = instance.host().presetReports;
        EXPECT_EQ (reports.size(), toldAsPresetLoad ? 1u : 0u) << what;
        // The size check above does not stop the test, so back needs this guard; a state load
        // leaves the list empty as well.
        if (! reports.empty())
        {
            EXPECT_FALSE (reports.back().failed) << what;
        }
        std::cout << "[ measured ] " << what << ": quietest 5 ms after the load at " << kept
                  << " of the level before\n";
    }
}

// The counterpart of the locked case: the same Cathedral load now replaces Mix 0.77 with the
// preset's 0.4, and Output becomes -2.4.
TEST (PresetLoad, WithoutTheLockTakesThePresetsLevels)
{
    PRAXLE_ONLY_OURS();
    const UserPresetFolder folder (false);
    Instance instance (library());
    set (instance, "Mix", 0.77);
    ASSERT_TRUE (instance.loadPreset (clap::presetLocationPlugin, nullptr, "Cathedral"));
    EXPECT_NEAR (valueOf (instance, "Mix"), 0.4, 1e-6);
    EXPECT_NEAR (valueOf (instance, "Output"), -2.4, 1e-5);
}

TEST (PresetLoad, AFailedLoadChangesNothingAndTellsTheHostWhy)
{
    PRAXLE_ONLY_OURS();
    const UserPresetFolder folder (false);
    const auto broken = folder.write ("Broken.json", "[1, 2");
    struct Case
    {
        std::uint32_t kind;
        std::string location;
        const char* key;
        std::string message;
    };
    // In turn: a key that matches no preset, a file that does not parse, a file that does not
    // exist, and a plug-in location without a key.
    const Case cases[] = {
        {clap::presetLocationPlugin, {}, "No Such Preset", "no factory preset is called \"No Such Preset\""},
        {clap::presetLocationFile, broken, nullptr, "Broken.json: not a preset file"},
        {clap::presetLocationFile, "/nonexistent/Gone.json", nullptr, "Gone.json: no such file"},
        {clap::presetLocationPlugin, {}, nullptr, "not a location"},
    };
    for (const auto& [kind, location, key, message] : cases)
    {
        Instance instance (library());
        set (instance, "Hall Decay", 3.0);
        const auto before = allValues (instance);
        // An empty location is passed as a null pointer, and the report is expected to give it
        // back as an empty string.
        EXPECT_FALSE (instance.loadPreset (kind, location.empty() ? nullptr : location.c_str(), key))
            << message;
        // Every parameter is compared exactly, so a load that applied some values before it failed
        // would show.
        EXPECT_EQ (allValues (instance), before) << message;
        const auto& reports = instance.host().presetReports;
        ASSERT_EQ (reports.size(), 1u) << message;
        EXPECT_TRUE (reports[0].failed);
        EXPECT_EQ (reports[0].location, location);
        // Only the beginning is compared, which leaves room for details after it, such as what the
        // parser says.
        EXPECT_TRUE (reports[0].message.starts_with (message)) << reports[0].message;
    }
}

// The lock is on and the state's Mix is 0.9, so a context wrongly treated as a preset load would
// keep the instance's own Mix.
TEST (StateContext, ProjectAndDuplicateRestoreExactlyWhateverTheLock)
{
    PRAXLE_ONLY_OURS();
    const UserPresetFolder folder (true);
    const auto saved = stateWithHallDecay (6.0);
    for (const auto context : {clap::stateContextForProject, clap::stateContextForDuplicate})
    {
        Instance plain (library()), withContext (library());
        // Loaded without a context, as the reference for what an exact restore gives.
        ASSERT_TRUE (plain.loadState (saved));
        ASSERT_TRUE (withContext.loadState (saved, context));
        EXPECT_EQ (allValues (withContext), allValues (plain)) << context;
        // Needed beside the comparison: if both instances had held Mix back, they would still be
        // equal to each other.
        EXPECT_NEAR (valueOf (withContext, "Mix"), 0.9, 1e-6) << context;
        EXPECT_EQ (withContext.saveState(), plain.saveState()) << context;
    }
}
} // namespace praxle::clapHost
