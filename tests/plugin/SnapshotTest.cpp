// A block never sees a multi-parameter write half applied, and sees the new generation
// together with the new values. Run under ThreadSanitizer by the test command.
#include "frame/FxProcessor.h"
#include "frame/Parameters.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
constexpr int controlCount = 24;

juce::String controlId (int i)
{
    return "c" + juce::String (i);
}

juce::AudioProcessorValueTreeState::ParameterLayout manyControls()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    for (int i = 0; i < controlCount; ++i)
        // A power-of-two range holds every write number up to the writer's cap exactly.
        layout.add (praxle::param::lin (controlId (i), controlId (i), 0.0f, 2097152.0f, 0.0f, "", 0));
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
        for (int i = 0; i < controlCount; ++i)
            raw[(size_t)i] = parameters.getRawParameterValue (controlId (i));
    }

    void prepareFx (double, int) override {}

    void processFx (juce::AudioBuffer<float>&) override
    {
        if (! blockStart)
            return;
        std::array<float, controlCount> next{};
        int generation = 0;
        if (readConsistently (
                [&]
                {
                    generation = presetGeneration.load();
                    for (size_t i = 0; i < next.size(); ++i)
                        next[i] = raw[i]->load();
                }))
        {
            values = next;
            snapshotGeneration = generation;
        }
        else
        {
            ++collisions;
        }
        // Every write sets all controls to its own generation number.
        for (auto v : values)
            if (! juce::exactlyEqual (v, (float)snapshotGeneration))
                ++mixedBlocks;
    }

    std::array<std::atomic<float>*, controlCount> raw{};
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
                praxle::FxProcessor::BulkWrite bracket (effect);
                for (int i = 0; i < controlCount; ++i)
                    effect.parameters.getParameter (controlId (i))
                        ->setValueNotifyingHost (
                            effect.parameters.getParameter (controlId (i))->convertTo0to1 ((float)write));
                ++effect.presetGeneration;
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
