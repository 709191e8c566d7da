// A block never sees a multi-parameter write half applied, and sees the new generation
// together with the new values. Run under ThreadSanitizer by the test command.
#include "frame/FxProcessor.h"
#include "frame/Parameters.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
constexpr int controlCount = 24;
/** Write n sets every control to n modulo this. A power of two holds each such number exactly,
    and one step of it still moves a control by more than a write ever skips as unchanged. */
constexpr int valueSpan = 1 << 19;

float valueOfWrite (int write)
{
    return (float)(write % valueSpan);
}

juce::String controlId (int i)
{
    return "c" + juce::String (i);
}

juce::AudioProcessorValueTreeState::ParameterLayout manyControls()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    for (int i = 0; i < controlCount; ++i)
        layout.add (praxle::param::lin (controlId (i), controlId (i), 0.0f, valueSpan, 0.0f, "", 0));
    return layout;
}

/** Takes a snapshot of all its controls on each host block, the way the plug-in does, and
    records the blocks whose snapshot was not one consistent write. */
class SnapshotEffect : public praxle::FxProcessor
{
public:
    SnapshotEffect()
        : praxle::FxProcessor ("Snapshot", manyControls())
    {
    }

    double getTailLengthSeconds() const override { return 0.0; }
    void prepareFx (double, int) override {}
    void processFx (juce::AudioBuffer<float>&) override {}

    void readControls() override
    {
        std::array<float, controlCount> next{};
        int generation = 0;
        if (readConsistently (
                [&]
                {
                    generation = jumpGeneration();
                    for (size_t i = 0; i < next.size(); ++i)
                        next[i] = rawValue (ids[i]);
                }))
        {
            values = next;
            snapshotGeneration = generation;
        }
        else
        {
            ++collisions;
        }
        // Every write sets all controls from its own generation number.
        for (auto v : values)
            if (! juce::exactlyEqual (v, valueOfWrite (snapshotGeneration)))
                ++mixedBlocks;
    }

    /** The IDs as the audio thread reads them: made once, so that reading allocates nothing. */
    const std::array<juce::String, controlCount> ids = []
    {
        std::array<juce::String, controlCount> all;
        for (int i = 0; i < controlCount; ++i)
            all[(size_t)i] = controlId (i);
        return all;
    }();
    std::array<float, controlCount> values{};
    int snapshotGeneration = 0;
    int mixedBlocks = 0;
    /** Blocks whose read overlapped a write and kept the previous snapshot. */
    std::atomic<int> collisions{0};
};
} // namespace

TEST (Snapshot, BlocksSeeAllOldOrAllNewValuesWithTheirGeneration)
{
    SnapshotEffect effect;
    effect.prepareToPlay (48000.0, 32);
    std::atomic<bool> writing{true};
    std::atomic<int> writes{0};

    // At least 5000 writes, and on until the two threads have collided a few times, however
    // the machine schedules them.
    std::thread writer (
        [&]
        {
            for (int write = 1; write <= 5000 || (effect.collisions < 10 && write <= 2000000); ++write)
            {
                juce::NamedValueSet values;
                for (int i = 0; i < controlCount; ++i)
                    values.set (controlId (i), valueOfWrite (write));
                effect.jumpToValues (values);
                writes = write;
            }
            writing = false;
        });

    juce::AudioBuffer<float> buffer (2, 32);
    juce::MidiBuffer midi;
    while (writing)
    {
        buffer.clear();
        effect.processBlock (buffer, midi);
    }
    writer.join();
    effect.processBlock (buffer, midi);

    EXPECT_EQ (effect.mixedBlocks, 0);
    EXPECT_EQ (effect.snapshotGeneration, writes.load());
    EXPECT_GE (effect.collisions.load(), 10) << "the writer and the reader hardly collided";
}
