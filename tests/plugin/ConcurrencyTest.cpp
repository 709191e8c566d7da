// Where the message thread meets the audio thread: the meter mailboxes, and preset loads,
// state restores and automation during processing. The test command runs these again under
// ThreadSanitizer, which is what finds a missing atomic here. The editor's level timer meets
// the audio thread in the editor's end-to-end test.
#include "TestEffect.h"
#include "support/HostAudioThread.h"
#include "support/PluginInstance.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <random>
#include <set>
#include <thread>

using praxle::test::HostAudioThread;
using praxle::test::makePlugin;

TEST (Concurrency, EachMeterPeakReachesTheEditorOnce)
{
    // Every block's peak is smaller than the one before and unique, so a peak the editor has
    // already taken and cleared that comes back shows up as a repeated value.
    TestEffect effect;
    effect.prepareToPlay (48000.0, 16);
    constexpr int blockCount = 200000;
    std::atomic<bool> done{false};
    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> buffer (2, 16);
            juce::MidiBuffer midi;
            for (int block = 0; block < blockCount; ++block)
            {
                buffer.clear();
                buffer.setSample (0, 3, 1.0f - (float)block * 0x1p-20f);
                effect.processBlock (buffer, midi);
            }
            done = true;
        });

    std::vector<float> taken;
    while (! done)
        if (const auto peak = effect.takePeaks().input; peak > 0.0f)
            taken.push_back (peak);
    audio.join();
    if (const auto last = effect.takePeaks().input; last > 0.0f)
        taken.push_back (last);

    ASSERT_FALSE (taken.empty());
    EXPECT_EQ (taken.front(), 1.0f);
    EXPECT_TRUE (std::is_sorted (taken.rbegin(), taken.rend()));
    EXPECT_EQ (std::set<float> (taken.begin(), taken.end()).size(), taken.size()) << "a peak was shown twice";
}

TEST (Concurrency, PresetLoadsStateRestoresAndAutomationDuringProcessing)
{
    auto plugin = makePlugin();
    std::vector<juce::MemoryBlock> states;
    for (const auto* name : {"Small Chapel", "Cathedral", "Heaven's Gate"})
    {
        plugin->loadPreset ("factory", name);
        plugin->getStateInformation (states.emplace_back());
    }

    HostAudioThread audio (*plugin, 64);
    std::minstd_rand random (3);
    const auto& parameters = plugin->getParameters();
    for (int round = 0; round < 60; ++round)
    {
        const auto& preset =
            plugin->presetLibrary()
                .factoryPresets()[(size_t)round % plugin->presetLibrary().factoryPresets().size()];
        plugin->loadPreset ("factory", preset.name);
        audio.waitForBlocks (2);
        const auto& state = states[(size_t)round % states.size()];
        plugin->setStateInformation (state.getData(), (int)state.getSize());
        audio.waitForBlocks (2);
        auto* parameter = parameters[(int)(random() % (unsigned)parameters.size())];
        if (parameter != plugin->getBypassParameter())
            parameter->setValueNotifyingHost (std::uniform_real_distribution<float> (0.0f, 1.0f) (random));
        plugin->setCurrentProgram (round % plugin->getNumPrograms());
        audio.waitForBlocks (2);
    }
    audio.stop();

    EXPECT_TRUE (audio.outputWasFinite());
    EXPECT_EQ (plugin->changeCounters().bulkWriteSeq % 2, 0);
}
