/*
 * Counts heap allocations while the reverb runs and expects none once it has been prepared. Both
 * safety tests build and prepare the engine first, then create the counter, so setup is not
 * charged, and drive audio and control changes before reading the count. A deliberate allocation
 * shows that the counter notices one at all.
 */
#include "dsp/RoomHallEngine.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
using praxle::dsp::RoomHallEngine;
using praxle::dsp::RoomHallParams;
using praxle::test::AllocationCounter;

// Escapes the allocation so the compiler cannot elide it.
void* volatile escaped = nullptr;
} // namespace

TEST (AllocationCounter, CountsADeliberateAllocation)
{
    AllocationCounter counter;
    auto* block = new std::vector<int> (16);
    escaped = block;
    delete block;
    // One allocation for the vector object and one for its 16 ints; a lower bound, because debug
    // libraries may allocate more.
    EXPECT_GE (counter.count(), 2u);
}

TEST (RealTimeSafety, PairNeverAllocatesAfterPrepare)
{
    auto engine = std::make_unique<RoomHallEngine>();
    for (auto& pair : engine->pairs)
        pair.prepare (48000.0f);
    engine->reset();

    RoomHallParams params;
    AllocationCounter counter;
    auto& pair = engine->pairs[0];
    pair.set (params, true);
    float wet = 0.0f, l = 0.0f, r = 0.0f;
    for (int n = 0; n < 4800; ++n)
    {
        // Every kind of change: decay (a new loop-decay solution), size crossfade, pre-delay, freeze,
        // routing.
        if (n == 1000)
        {
            params.room.decay = 7.0f;
            params.hall.size = 0.9f;
            params.room.preDelay = 80.0f;
            params.series = true;
            pair.set (params, false);
        }
        if (n == 2000)
        {
            params.hall.freeze = true;
            pair.set (params, false);
        }
        pair.gains (wet);
        pair.tick (n % 100 == 0 ? 1.0f : 0.0f, 0.0f, l, r);
    }
    // Both resets run while the counter is live, so clearing must not allocate either.
    engine->reset();
    pair.reset();
    EXPECT_EQ (counter.count(), 0u);
}

TEST (RealTimeSafety, RestingAndWakingAllocateNothing)
{
    auto engine = std::make_unique<RoomHallEngine>();
    engine->prepare (48000.0f);
    RoomHallParams params;
    params.room.decay = 0.2f;
    params.hall.decay = 0.3f;
    std::vector<float> left (256), right (256);
    engine->process (params, left.data(), right.data(), 256); // takes the controls

    AllocationCounter counter;
    bool rested = false;
    // At most 600 * 256 samples, 3.2 s at 48 kHz, for decays of 0.2 s and 0.3 s to die away.
    for (int block = 0; block < 600 && ! rested; ++block)
    {
        // Processing is in place, so the last output must be overwritten or it would be fed back
        // as input; only block 0 carries sound.
        for (size_t i = 0; i < left.size(); ++i)
            left[i] = right[i] = block == 0 && i % 2 == 0 ? 0.5f : 0.0f;
        engine->process (params, left.data(), right.data(), 256);
        rested = engine->isAsleep();
    }
    std::fill (left.begin(), left.end(), 0.0f);
    std::fill (right.begin(), right.end(), 0.0f);
    left[100] = 0.5f; // wakes the networks
    engine->process (params, left.data(), right.data(), 256);
    EXPECT_TRUE (rested);
    EXPECT_FALSE (engine->isAsleep());
    EXPECT_EQ (counter.count(), 0u);
}
