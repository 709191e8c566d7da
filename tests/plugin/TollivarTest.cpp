// The plug-in as a host drives it: tail length, the decay a listener hears, and real-time
// safety across a preset switch, freeze and ducking.
#include "frame/FxProcessor.h"
#include "support/AllocationCounter.h"
#include "support/DecayAnalysis.h"
#include "support/PluginInstance.h"
#include "support/Stereo.h"

#include "dsp/DecayModel.h"
#include "dsp/ReverbEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>

namespace
{
using Network = praxle::dsp::ReverbEngine::Network;
using praxle::test::makePlugin;
using praxle::test::setRaw;
using praxle::test::Stereo;

/** Renders an impulse (or silence) through the plug-in in host blocks of 512. */
Stereo render (praxle::FxProcessor& plugin, int samples, bool impulse = true)
{
    Stereo out{std::vector<float> ((size_t)samples), std::vector<float> ((size_t)samples)};
    // The plug-in must have been prepared for blocks of 512 before this is called.
    juce::AudioBuffer<float> block (2, 512);
    juce::MidiBuffer midi;
    for (int start = 0; start < samples; start += 512)
    {
        const auto n = std::min (512, samples - start);
        // Shortens the last block without giving up its memory: 1200 samples run as 512, 512 and
        // 176. The contents are not kept, so the block is cleared next.
        block.setSize (2, n, false, false, true);
        block.clear();
        if (impulse && start == 0)
            block.setSample (0, 0, 1.0f), block.setSample (1, 0, 1.0f);
        plugin.processBlock (block, midi);
        std::copy_n (block.getReadPointer (0), n, out.left.begin() + start);
        std::copy_n (block.getReadPointer (1), n, out.right.begin() + start);
    }
    return out;
}

/** What the mid-band measurement should read for one network, by the decay model. */
double expectedMidBandT30 (const praxle::dsp::EngineParams& e, Network network, double rate)
{
    // Worked out once and shared by the lambda below, which is evaluated at many frequencies.
    const auto loop = praxle::dsp::loopDecayFor (e, network, rate);
    const auto decayAt = [&] (double hz) { return praxle::dsp::decayAt (e, network, rate, loop, hz); };
    // The mean of the 500 Hz and 1 kHz octave bands, to be compared with what midBandT30 measures
    // in a rendered response.
    return 0.5 * (praxle::test::expectedOctaveBandT30 (decayAt, 500.0) +
                  praxle::test::expectedOctaveBandT30 (decayAt, 1000.0));
}

// Gives 0 when the start lies at or past the end.
float peak (const std::vector<float>& x, size_t from = 0)
{
    float largest = 0.0f;
    for (auto i = from; i < x.size(); ++i)
        largest = std::max (largest, std::abs (x[i]));
    return largest;
}
} // namespace

TEST (Tollivar, TailLengthFollowsFreezeRoutingAndTheDecayControls)
{
    auto plugin = makePlugin();
    // The default routing is parallel, which makes this the baseline for the series value.
    const auto parallel = plugin->getTailLengthSeconds();
    setRaw (*plugin, "routing", 1.0f);
    const auto series = plugin->getTailLengthSeconds();
    EXPECT_GT (series, parallel) << "in series the two networks' tails add";

    // A frozen reverb does not decay, so its tail is infinite. Freeze is switched off again
    // because it would hide the limits checked below.
    setRaw (*plugin, "freeze", 1.0f);
    EXPECT_TRUE (std::isinf (plugin->getTailLengthSeconds()));
    setRaw (*plugin, "freeze", 0.0f);

    // Shortest possible settings: never below 2.3 x 0.05 + 0.6 s (0.83 s in series).
    for (auto* id : {"room_decay", "hall_decay", "bassmult", "treblemult", "room_size", "hall_size"})
        setRaw (*plugin, id, 0.0f);
    for (auto* id : {"lowcut", "room_damp", "hall_damp"})
        setRaw (*plugin, id, 1.0f);
    // In series both networks count 2.3 x 0.05 = 0.115 s, which gives 0.115 + 0.115 + 0.6 = 0.83
    // s. In parallel one of them counts, which gives 0.715 s. The 1e-9 allows for rounding.
    EXPECT_GE (plugin->getTailLengthSeconds(), 0.83 - 1e-9);
    setRaw (*plugin, "routing", 0.0f);
    EXPECT_GE (plugin->getTailLengthSeconds(), 0.715 - 1e-9);
}

TEST (Tollivar, TailLengthBeforePreparationIsThatAt48kHz)
{
    auto plugin = makePlugin();
    setRaw (*plugin, "hall_decay", 12.0f);
    // A host can ask for the tail before it has given a sample rate. The comparison below is
    // exact, so both calls must arrive at the same number by the same calculation.
    const auto unprepared = plugin->getTailLengthSeconds();
    plugin->prepareToPlay (48000.0, 512);
    EXPECT_EQ (plugin->getTailLengthSeconds(), unprepared);
}

TEST (Tollivar, TheOutputIsSilentOnceTheReportedTailHasPassed)
{
    auto plugin = makePlugin();
    setRaw (*plugin, "mix", 1.0f);
    constexpr double rate = 48000.0;
    plugin->prepareToPlay (rate, 512);
    const auto tail = plugin->getTailLengthSeconds();
    // Renders half a second beyond the tail, which leaves 24000 samples in which to look for a
    // remainder.
    const auto out = render (*plugin, (int)((tail + 0.5) * rate));
    const auto afterTail = (size_t)(tail * rate);
    // 2.3 decay times are 138 dB: what is left is far below audibility.
    EXPECT_LT (peak (out.left, afterTail), 1.0e-5f * peak (out.left));
    // Past the tail the limit is -100 dB below the peak, yet a quarter of the way in there must
    // still be more than -80 dB. The second bound catches a tail reported many times too long,
    // which the first would let through.
    EXPECT_GT (peak (out.left, (size_t)(0.25 * tail * rate)), 1.0e-4f * peak (out.left))
        << "the tail is not reported far longer than it rings";
}

TEST (Tollivar, TheDecayHeardIsTheDecayAskedFor)
{
    struct Case
    {
        const char* network;
        float size, decay, damp, bassMult, trebleMult;
        double rate;
    };
    // Crossovers outside the 354 Hz - 1.4 kHz measuring band, where the model is flat.
    const Case cases[] = {
        {"room", 0.3f, 0.6f, 0.5f, 1.3f, 0.5f, 48000.0},
        {"room", 0.8f, 1.5f, 0.2f, 1.0f, 1.0f, 44100.0},
        {"hall", 0.75f, 2.5f, 0.5f, 1.5f, 0.4f, 48000.0},
        {"hall", 1.0f, 4.0f, 0.3f, 0.8f, 0.7f, 96000.0},
    };
    for (const auto& c : cases)
    {
        const juce::String prefix (c.network);
        auto plugin = makePlugin();
        // Fully wet with the blend at one end, so that one network alone is heard, and without
        // motion, which would disturb the measured decay.
        setRaw (*plugin, "mix", 1.0f);
        setRaw (*plugin, "blend", prefix == "room" ? 0.0f : 1.0f);
        setRaw (*plugin, "motion", 0.0f);
        setRaw (*plugin, "lowcut", 0.0f);
        setRaw (*plugin, "bassxover", 200.0f);
        setRaw (*plugin, "treblexover", 5000.0f);
        setRaw (*plugin, "bassmult", c.bassMult);
        setRaw (*plugin, "treblemult", c.trebleMult);
        setRaw (*plugin, (prefix + "_size").toRawUTF8(), c.size);
        setRaw (*plugin, (prefix + "_decay").toRawUTF8(), c.decay);
        setRaw (*plugin, (prefix + "_damp").toRawUTF8(), c.damp);
        plugin->prepareToPlay (c.rate, 512);

        // These must repeat the settings made on the plug-in above, or the model would predict the
        // decay of a different reverb.
        praxle::dsp::EngineParams e;
        e.size = c.size, e.decay = c.decay, e.damp = c.damp, e.lowCut = 0.0f, e.motion = 0.0f;
        e.bassMult = c.bassMult, e.trebleMult = c.trebleMult, e.bassXover = 200.0f, e.trebleXover = 5000.0f;
        const auto expected =
            expectedMidBandT30 (e, prefix == "room" ? Network::room : Network::hall, c.rate);

        // A T30 is fitted between -5 and -35 dB, and -35 dB is reached after 35/60, about 0.58, of
        // the decay time. Rendering 0.75 of it plus 0.4 s leaves a margin: 3.4 s for the 4 s hall.
        const auto ir = render (*plugin, (int)((0.75 * c.decay + 0.4) * c.rate));
        EXPECT_NEAR (praxle::test::midBandT30 (ir.left, ir.right, c.rate), expected, 0.05 * expected)
            << c.network << " decay " << c.decay << " at " << c.rate;
    }
}

TEST (RealTimeSafety, ThePlugInAllocatesNothingAcrossASwitchFreezeAndDucking)
{
    auto plugin = makePlugin();
    plugin->prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> block (2, 512);
    juce::MidiBuffer midi;
    std::size_t allocations = 0;
    auto processNoise = [&] (int blocks)
    {
        // The same seed on each call, so the noise repeats and a failure can be reproduced.
        juce::Random random (1);
        for (int b = 0; b < blocks; ++b)
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 512; ++i)
                    block.setSample (c, i, random.nextFloat() - 0.5f);
            // Created after the noise is written and read right after the block, so that it counts
            // what processBlock allocates and nothing of the test's own.
            praxle::test::AllocationCounter counter;
            plugin->processBlock (block, midi);
            allocations += counter.count();
        }
    };

    // The steps build on one another: ducking stays on when freeze is added, and both are still on
    // when the values switch.
    processNoise (20);
    setRaw (*plugin, "duck", 1.0f);
    processNoise (20);
    setRaw (*plugin, "freeze", 1.0f);
    processNoise (20);
    {
        // What the page's A/B switch does: values applied as one write with a new generation.
        juce::NamedValueSet values;
        values.set ("hall_decay", 9.0);
        values.set ("room_size", 0.9);
        // Runs outside the counter: building and applying the values may allocate, the blocks that
        // follow may not.
        plugin->jumpToValues (values);
    }
    // 100 blocks of 512 are 51200 samples, a little over a second at 48 kHz, against about 0.2 s
    // for the earlier steps.
    processNoise (100);
    EXPECT_EQ (allocations, 0u);
}

TEST (Tollivar, EveryFactoryPresetRingsForTheDecayItAsksFor)
{
    constexpr double rate = 48000.0;
    // Owns the preset list that the loop walks through, while the plug-ins under test come and go.
    auto reference = makePlugin();
    ASSERT_EQ (reference->presetLibrary().factoryPresets().size(), 25u);
    double largestError = 0.0;
    for (const auto& preset : reference->presetLibrary().factoryPresets())
    {
        for (const juce::String network : {"room", "hall"})
        {
            // A fresh instance for each of the 50 measurements, so that no tail or setting carries
            // over from the one before.
            auto plugin = makePlugin();
            plugin->loadPreset ("factory", preset.name);
            // One network alone, fully wet, unmodulated and in parallel, so that its decay is measured.
            setRaw (*plugin, "mix", 1.0f);
            // These overrides come after the preset is loaded, which would otherwise replace them.
            setRaw (*plugin, "blend", network == "room" ? 0.0f : 1.0f);
            setRaw (*plugin, "routing", 0.0f);
            setRaw (*plugin, "motion", 0.0f);
            setRaw (*plugin, "duck", 0.0f);
            plugin->prepareToPlay (rate, 512);

            praxle::dsp::EngineParams e;
            // Reads the values back from the plug-in, so the model is fed what the preset really
            // set and not a second copy of its numbers.
            auto raw = [&] (const juce::String& id) { return plugin->rawValue (id); };
            e.size = raw (network + "_size"), e.decay = raw (network + "_decay"),
            e.damp = raw (network + "_damp");
            e.lowCut = raw ("lowcut"), e.motion = 0.0f, e.bassMult = raw ("bassmult"),
            e.trebleMult = raw ("treblemult");
            e.bassXover = raw ("bassxover"), e.trebleXover = raw ("treblexover");
            const auto expected =
                expectedMidBandT30 (e, network == "room" ? Network::room : Network::hall, rate);

            const auto ir = render (*plugin, (int)((0.75 * e.decay + 0.4) * rate));
            const auto measured = praxle::test::midBandT30 (ir.left, ir.right, rate);
            // A relative error: 1.03 s measured where 1 s is expected counts as 0.03. A NaN
            // measurement leaves the maximum as it was, but fails the check below.
            largestError = std::max (largestError, std::abs (measured / expected - 1.0));
            EXPECT_NEAR (measured, expected, 0.05 * expected) << preset.name << " " << network;
        }
    }
    // For information only; the limit of 5 % is enforced per preset and network above.
    std::cout << "largest mid-band decay error over the factory presets: " << largestError * 100.0 << " %\n";
}
