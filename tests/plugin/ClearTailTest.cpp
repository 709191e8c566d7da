// Clear Tail as the audio thread carries it out: the tails of both pairs gone within 20 ms,
// without a click, without allocating, also in the middle of a pair switch; the host's automation
// of the Clear switch taking the same path as the page's command; and a frozen network that
// freezes anew on what comes in next.
#include "frame/FxProcessor.h"
#include "support/AllocationCounter.h"
#include "support/Levels.h"
#include "support/PluginInstance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 256;

int samplesIn (double seconds)
{
    return static_cast<int> (seconds * rate);
}

class ClearTail : public testing::Test
{
protected:
    void SetUp() override
    {
        // A dark tail (no highs, no sharp edges), so that the largest jump from one sample to
        // the next is far below the tail's level: a cut would stand out.
        for (const auto& [id, value] : {std::pair{"room_decay", 1.5f},
                                        {"hall_decay", 3.0f},
                                        {"room_damp", 1.0f},
                                        {"hall_damp", 1.0f},
                                        {"treblemult", 0.1f},
                                        {"treblexover", 1000.0f},
                                        {"room_predelay", 0.0f},
                                        {"hall_predelay", 0.0f},
                                        {"mix", 0.5f}})
            set (id, value);
        plugin->prepareToPlay (rate, blockSize);
    }

    void set (const char* id, float value) { praxle::test::setRaw (*plugin, id, value); }

    /** What the page's Clear Tail command does. */
    void clearTail() { praxle::test::callEffectFunction (*plugin, "clearTail"); }

    /** Processes seconds of noise at level (0: silence) and appends both output channels. */
    void run (double seconds, float level)
    {
        std::uniform_real_distribution<float> noise (-level, level);
        juce::AudioBuffer<float> block (2, blockSize);
        juce::MidiBuffer midi;
        for (int left = samplesIn (seconds); left > 0; left -= blockSize)
        {
            const auto n = std::min (blockSize, left);
            block.setSize (2, n, false, false, true);
            for (int i = 0; i < n; ++i)
                block.setSample (0, i, noise (random)), block.setSample (1, i, block.getSample (0, i));
            in.insert (in.end(), block.getReadPointer (0), block.getReadPointer (0) + n);
            plugin->processBlock (block, midi);
            for (int c = 0; c < 2; ++c)
                out[(size_t)c].insert (out[(size_t)c].end(), block.getReadPointer (c),
                                       block.getReadPointer (c) + n);
        }
    }

    int now() const { return (int)out[0].size(); }

    /** The largest |sample| over both channels in [from, to). */
    float peak (int from, int to) const
    {
        float p = 0.0f;
        for (const auto& channel : out)
            for (int i = from; i < to; ++i)
                p = std::max (p, std::abs (channel[(size_t)i]));
        return p;
    }

    /** The largest sample-to-sample jump over both channels in [from, to). */
    float largestJump (int from, int to) const
    {
        return std::max (praxle::test::largestJump (out[0], (size_t)from, (size_t)to),
                         praxle::test::largestJump (out[1], (size_t)from, (size_t)to));
    }

    std::unique_ptr<praxle::FxProcessor> plugin = praxle::test::makePlugin();
    std::mt19937 random{7};
    std::array<std::vector<float>, 2> out;
    std::vector<float> in;
};
} // namespace

TEST_F (ClearTail, BothPairsFallSilentWithin20msWithoutAClickOrAnAllocation)
{
    const struct
    {
        const char* when;
        std::function<void()> beforeTheRequest;
    } cases[] = {
        {"ringing", [] {}},
        {"during a pair switch",
         [this]
         {
             // A preset load hands the old tail over to a fresh pair, which takes a while in silence.
             plugin->loadPreset ("factory", "Crypt");
             run (0.02, 0.0f);
         }},
    };
    for (const auto& c : cases)
    {
        SetUp();
        out = {};
        run (0.25, 0.5f);
        run (0.3, 0.0f);
        c.beforeTheRequest();
        const auto request = now();
        const auto window = samplesIn (0.02);

        clearTail();
        {
            praxle::test::AllocationCounter counter;
            run (0.05, 0.0f);
            EXPECT_EQ (counter.count(), 0u) << c.when;
        }

        const auto tailJump = largestJump (request - window, request);
        // What a cut would leave: the tail's level in its last millisecond, well above its jumps.
        ASSERT_GT (peak (request - samplesIn (0.001), request), 2.0f * tailJump) << c.when;
        EXPECT_LE (largestJump (request, request + window), 1.2f * tailJump) << c.when;
        EXPECT_LT (peak (request + window, now()), 1e-9f) << c.when;
    }
}

TEST_F (ClearTail, AutomationAtASampleClearsTheWetOnlyAndSoundsAsThePagesCommand)
{
    // The input plays on through the clear; a long pre-delay keeps the new tail out of the window
    // in which the old one must be gone, so that what is left there is the dry signal alone.
    const auto fade = samplesIn (0.005);
    const auto dryGain = std::cos (0.5f * juce::MathConstants<float>::halfPi); // mix 0.5, 0 dB
    std::array<std::vector<float>, 2> byAutomation;
    for (const auto byPage : {false, true})
    {
        plugin = praxle::test::makePlugin();
        SetUp();
        set ("room_predelay", 100.0f);
        set ("hall_predelay", 100.0f);
        out = {};
        in = {};
        random.seed (7);
        run (0.3, 0.5f); // 14400 samples: the clear lands inside a block of 256
        const auto at = now();
        ASSERT_NE (at % blockSize, 0);
        if (byPage)
            clearTail();
        else
            set ("clear", 1.0f); // as a host's automation point at this sample
        run (0.15, 0.05f);
        EXPECT_EQ (plugin->rawValue ("clear"), 0.0f) << "the switch turns itself off once it has acted";

        const auto wetPeak = [this, dryGain] (int from, int to)
        {
            float p = 0.0f;
            for (const auto& channel : out)
                for (int i = from; i < to; ++i)
                    p = std::max (p, std::abs (channel[(size_t)i] - in[(size_t)i] * dryGain));
            return p;
        };
        ASSERT_GT (wetPeak (at - samplesIn (0.001), at), 1e-2f) << "a tail rings until the clear";
        EXPECT_LT (wetPeak (at + fade, at + samplesIn (0.09)), std::pow (10.0f, -90.0f / 20.0f)) << byPage;
        if (! byPage)
            byAutomation = out;
    }
    EXPECT_EQ (out, byAutomation) << "the page's command and the host's automation sound alike";
}

TEST_F (ClearTail, AFrozenTailIsClearedAndFreezeCapturesWhatPlaysAsItDoesWhenSwitchedOn)
{
    // Short decays: anything still sounding half a second after the input is held by freeze.
    set ("room_decay", 0.3f);
    set ("hall_decay", 0.3f);
    run (0.25, 0.5f);
    set ("freeze", 1.0f);
    run (0.2, 0.0f);
    const auto frozen = peak (now() - samplesIn (0.02), now());
    ASSERT_GT (frozen, 1e-2f);

    // Cleared in silence: freeze stays on and holds the silence.
    clearTail();
    const auto request = now();
    run (0.1, 0.0f);
    EXPECT_LT (peak (request + samplesIn (0.02), now()), 1e-9f);
    EXPECT_EQ (plugin->rawValue ("freeze"), 1.0f);

    // Cleared while something quieter plays: that is what freeze holds from then on.
    run (0.05, 0.05f);
    clearTail();
    run (0.1, 0.05f);
    const auto inputEnd = now();
    run (0.6, 0.0f);
    const auto early = peak (inputEnd + samplesIn (0.1), inputEnd + samplesIn (0.2));
    const auto late = peak (inputEnd + samplesIn (0.5), inputEnd + samplesIn (0.6));
    EXPECT_GT (early, 1e-4f);
    EXPECT_LT (early, frozen / 3.0f);
    EXPECT_NEAR (20.0f * std::log10 (late / early), 0.0f, 3.0f);
}

TEST_F (ClearTail, NoSavedStateUndoStepOrPresetCarriesThePressedSwitch)
{
    // Pressed while no audio runs, so it is still on when the host saves.
    set ("clear", 1.0f);
    juce::MemoryBlock saved;
    plugin->getStateInformation (saved);
    auto xml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int)saved.getSize());
    ASSERT_NE (xml, nullptr);
    auto* stored = xml->getChildByAttribute ("id", "clear");
    ASSERT_NE (stored, nullptr);
    EXPECT_EQ (stored->getDoubleAttribute ("value", -1.0), 0.0) << "stored as off";
    auto restored = praxle::test::makePlugin();
    restored->setStateInformation (saved.getData(), (int)saved.getSize());
    EXPECT_EQ (restored->rawValue ("clear"), 0.0f);

    // A state written with it on (another writer, a hand-edited file) loads with it off.
    stored->setAttribute ("value", 1.0);
    juce::MemoryBlock pressed;
    juce::AudioProcessor::copyXmlToBinary (*xml, pressed);
    restored->setStateInformation (pressed.getData(), (int)pressed.getSize());
    EXPECT_EQ (restored->rawValue ("clear"), 0.0f);

    // Presets neither store it nor set it; an undo step never presses it.
    EXPECT_FALSE (plugin->presetVar ({"Mine", "User", {}})["values"].hasProperty ("clear"));
    plugin->loadPreset ("factory", "Crypt");
    EXPECT_EQ (plugin->rawValue ("clear"), 1.0f);
    plugin->undo();
    EXPECT_EQ (plugin->rawValue ("clear"), 0.0f);
}
