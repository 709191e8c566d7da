#include "dsp/RoomHallEngine.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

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
    engine->reset();
    pair.room.reset();
    EXPECT_EQ (counter.count(), 0u);
}
