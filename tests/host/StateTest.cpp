// The host's save and restore: a saved state restores every parameter exactly and saves
// again to the same bytes.
#include "HostFixture.h"
#include "Signals.h"

#include <cmath>
#include <random>

namespace praxle::host
{
namespace
{
using HostState = HostFixture;

/** Random values as a host's automation writes them: stepped parameters (switches, the
    routing choice) only at their steps. The framework's program-change parameter is left
    alone; hosts change programs through setCurrentProgram. */
void setRandomValues (juce::AudioPluginInstance& plugin, unsigned seed)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> uniform (0.0f, 1.0f);
    for (auto* p : plugin.getParameters())
    {
        if (p->getName (100) == "Program")
            continue;
        const auto steps = p->getNumSteps();
        const auto value = uniform (random);
        constexpr int continuousAbove = 1000;
        p->setValueNotifyingHost (
            steps > continuousAbove ? value : std::round (value * (float)(steps - 1)) / (float)(steps - 1));
    }
}

juce::MemoryBlock savedState (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock state;
    plugin.getStateInformation (state);
    return state;
}
} // namespace

TEST_F (HostState, ARoundTripRestoresEveryValueAndSavesTheSameBytes)
{
    plugin().prepareToPlay (48000.0, defaultBlockSize);
    BlockRunner runner (plugin(), defaultBlockSize);
    const auto noise = signals::whiteNoise (defaultBlockSize, 0.1f, 1);
    // Parameter changes and restored states reach the plug-in with the next block, as in a host.
    const auto restore = [&] (const juce::MemoryBlock& state)
    {
        plugin().setStateInformation (state.getData(), (int)state.getSize());
        runner.playBlock (noise, 0, defaultBlockSize);
    };

    for (const unsigned seed : {1u, 2u, 3u})
    {
        setRandomValues (plugin(), seed);
        runner.playBlock (noise, 0, defaultBlockSize);
        const auto saved = savedState (plugin());
        // The host's own copy of each value now comes from the plug-in, not from what was written.
        restore (saved);
        const auto values = normalisedValues();

        setRandomValues (plugin(), seed + 100);
        runner.playBlock (noise, 0, defaultBlockSize);
        restore (saved);

        // LV2 hosts see plain port values and convert them to the normalised scale in single
        // precision; for skewed and logarithmic ranges that conversion is not exactly
        // reversible, so the host's values may move by a rounding step while the plug-in's
        // own state (the blob below) is restored exactly.
        const auto tolerance = hosted->formatName() == "LV2" ? 1.0e-6f : 0.0f;
        const auto restored = normalisedValues();
        for (size_t i = 0; i < values.size(); ++i)
            EXPECT_NEAR (restored[i], values[i], tolerance)
                << hosted->formatName() << " seed " << seed << ": "
                << plugin().getParameters()[(int)i]->getName (100);
        EXPECT_TRUE (savedState (plugin()) == saved)
            << hosted->formatName() << " seed " << seed << ": the state saved after a restore differs";
    }
}

TEST_F (HostState, AfterAProgramChangeTheHostShowsTheValuesThePlugInSaves)
{
    if (plugin().getNumPrograms() <= 1)
        GTEST_SKIP() << hosted->formatName() << " shows no programs";
    plugin().prepareToPlay (48000.0, defaultBlockSize);
    BlockRunner runner (plugin(), defaultBlockSize);
    const auto noise = signals::whiteNoise (defaultBlockSize, 0.1f, 1);

    plugin().setCurrentProgram (plugin().getNumPrograms() / 2);
    runner.playBlock (noise, 0, defaultBlockSize);
    const auto shown = normalisedValues();
    const auto saved = savedState (plugin());

    // What a fresh restore of that state shows is what the plug-in itself holds.
    setRandomValues (plugin(), 7);
    runner.playBlock (noise, 0, defaultBlockSize);
    plugin().setStateInformation (saved.getData(), (int)saved.getSize());
    runner.playBlock (noise, 0, defaultBlockSize);
    const auto held = normalisedValues();
    const auto tolerance = hosted->formatName() == "LV2" ? 1.0e-6f : 0.0f;
    for (size_t i = 0; i < held.size(); ++i)
        EXPECT_NEAR (shown[i], held[i], tolerance)
            << hosted->formatName() << ": " << plugin().getParameters()[(int)i]->getName (100);
}

} // namespace praxle::host
