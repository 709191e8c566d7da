#pragma once

#include "BlockRunner.h"
#include "HostedPlugin.h"

#include <gtest/gtest.h>

#include <vector>

namespace praxle::host
{

/** Announced block size for the scenarios that do not choose their own, in samples. */
constexpr int defaultBlockSize = 512;

/** A test that starts with the built plug-in freshly loaded (at 48 kHz) and gives access
    to its parameters by name, as a host's automation lanes do. */
class HostFixture : public testing::Test
{
protected:
    void SetUp() override;

    /** The loaded instance. */
    juce::AudioPluginInstance& plugin() const { return *hosted->instance(); }

    /** The parameter the plug-in names so ("Room Decay"); throws if there is none. */
    juce::AudioProcessorParameter& parameter (const juce::String& name) const;

    /** Sets the parameters named to their normalised values, as a host's automation does. */
    void setNormalised (std::initializer_list<std::pair<const char*, float>> values) const;

    /** Settings with the shortest tail the plug-in offers (both decays and the bass
        multiplier at their minimum), so that renders that wait for the tail stay short.
        Call after prepareToPlay: the framework's LV2 host queues a value set on a control
        port until the next block, and a prepareToPlay at a new rate makes a new instance from
        the ports' values without it, as no host that writes its ports straight away does. */
    void useShortDecays() const;

    /** Every parameter's normalised value, in the plug-in's order. */
    std::vector<float> normalisedValues() const;

    /** How the output died away after an excitation. */
    struct Tail
    {
        /** The plug-in's reported tail length after the excitation, in seconds. */
        double reportedSeconds = 0.0;
        /** Time from the end of the excitation to the last sample louder than quietLevel, in seconds. */
        double lastLoudSeconds = 0.0;
    };

    /** Plays the excitation and then silence for the tail the plug-in reports. LV2 has no
        tail length, so its hosts report none; there the expected tail stands in for it. */
    Tail playThenTail (BlockRunner& runner, const juce::AudioBuffer<float>& excitation,
                       const std::vector<int>& blockSizes, double sampleRate,
                       double expectedTailSeconds) const;

    /** Expects output that is finite, free of subnormals, no louder than peakBound (linear)
        and made without a heap allocation inside processBlock. The framework's LV2 host
        queues port values for the editor in a growing vector inside processBlock itself, so
        under LV2 allocations are reported, and the plug-in's own are judged by the VST3 run. */
    void expectCleanOutput (const BlockRunner& runner, float peakBound) const;

    /** Expects the tail to have been silent for its last 100 ms. */
    static void expectQuietWithinTail (const Tail& tail);

    std::unique_ptr<HostedPlugin> hosted;
};

} // namespace praxle::host
