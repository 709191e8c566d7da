// Resting in silence: when the networks may stop, what comes out while they rest, and how the
// first sound wakes them.
#include "dsp/DspMath.h"
#include "dsp/RoomHallEngine.h"
#include "support/AllocationCounter.h"
#include "support/Stereo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace
{
using praxle::dsp::RoomHallEngine;
using praxle::dsp::RoomHallParams;
using praxle::test::Stereo;

constexpr float rate = 48000.0f;
constexpr int blockSize = 64;

/** A noise burst of `burstSeconds`, then silence up to `seconds`; `floor` adds noise at that
    level to the silence, below the -120 dBFS that counts as silent. */
Stereo burstThenSilence (double burstSeconds, double seconds, float floor = 0.0f)
{
    const auto total = (size_t)(seconds * rate);
    const auto burst = (size_t)(burstSeconds * rate);
    Stereo s{std::vector<float> (total), std::vector<float> (total)};
    std::mt19937 rng (3);
    std::uniform_real_distribution<float> unit (-1.0f, 1.0f);
    for (size_t i = 0; i < total; ++i)
    {
        const auto level = i < burst ? 0.5f : floor;
        s.left[i] = level * unit (rng);
        s.right[i] = level * unit (rng);
    }
    return s;
}

RoomHallParams shortDecays()
{
    RoomHallParams p;
    p.room.decay = 0.3f;
    p.hall.decay = 0.5f;
    return p;
}

/** An engine with a record of when it rested, block by block. */
struct Rendering
{
    Rendering()
        : engine (std::make_unique<RoomHallEngine>())
    {
        engine->prepare (rate);
    }

    /** Processes the signal in place from sample `from` on, with `first` and from `changeAt` on
        with `later`; returns the index of the first block that ended asleep, or -1. */
    int run (const RoomHallParams& first, Stereo& s, size_t from = 0, const RoomHallParams* later = nullptr,
             size_t changeAt = 0)
    {
        int firstAsleep = -1;
        for (auto start = from; start < s.left.size(); start += blockSize)
        {
            const auto n = (int)std::min<size_t> (blockSize, s.left.size() - start);
            const auto& controls = later != nullptr && start >= changeAt ? *later : first;
            engine->process (controls, s.left.data() + start, s.right.data() + start, n);
            restedWhileSwitching = restedWhileSwitching || (engine->isCrossfading() && engine->isAsleep());
            if (engine->isAsleep() && firstAsleep < 0)
                firstAsleep = (int)start;
        }
        return firstAsleep;
    }

    std::unique_ptr<RoomHallEngine> engine;
    bool restedWhileSwitching = false;
};

/** Writes `part` into `s` from sample `at` on, as far as `s` reaches. */
void place (Stereo& s, const Stereo& part, size_t at)
{
    const auto n = std::min (part.left.size(), s.left.size() - at);
    std::copy_n (part.left.begin(), n, s.left.begin() + (long)at);
    std::copy_n (part.right.begin(), n, s.right.begin() + (long)at);
}

float peak (const Stereo& s, size_t from, size_t to)
{
    float most = 0.0f;
    for (auto i = from; i < to; ++i)
        most = std::max ({most, std::abs (s.left[i]), std::abs (s.right[i])});
    return most;
}
} // namespace

TEST (Sleep, TheNetworksRestOnlyAfterTheTailHasDiedAndThenPassTheDryPartExactly)
{
    auto controls = shortDecays();
    controls.mix = 0.5f;
    controls.outputDb = 6.0f;
    const auto floor = 2.0e-7f; // -134 dBFS: silent, but a dry part to pass on
    auto input = burstThenSilence (0.2, 3.0, floor);
    auto output = input;
    Rendering r;
    const auto sleptAt = r.run (controls, output);

    ASSERT_GT (sleptAt, 0) << "the networks never rested";
    const auto dry = std::pow (10.0f, 6.0f / 20.0f) * std::cos (0.5f * praxle::dsp::halfPi<float>);
    // Before resting, a second of output with nothing but the dry floor and a wet part below -120 dBFS.
    const auto second = (size_t)rate;
    ASSERT_GE ((size_t)sleptAt, second);
    EXPECT_LE (peak (output, (size_t)sleptAt - second, (size_t)sleptAt), 1.0e-6f * 2.0f + floor * dry);
    // While resting: exactly the dry part.
    for (auto i = (size_t)sleptAt + blockSize; i < output.left.size(); ++i)
    {
        ASSERT_EQ (output.left[i], input.left[i] * dry) << i;
        ASSERT_EQ (output.right[i], input.right[i] * dry) << i;
    }
}

TEST (Sleep, TheFirstSoundWakesTheNetworksWithinItsBlockAsAFreshEngineWouldSoundIt)
{
    // What the networks held before their rest lay below -120 dBFS: the onset after it sounds as
    // through an engine that was just prepared, modulation included, whatever came before.
    auto controls = shortDecays();
    controls.mix = 1.0f;
    controls.room.motion = controls.hall.motion = 0.6f;

    const auto onset = (size_t)(2.6 * rate) + 37; // inside a block, after the networks came to rest
    const auto sound = burstThenSilence (0.3, 0.6);
    auto rested = burstThenSilence (0.2, 3.2);
    place (rested, sound, onset);
    Rendering sleeper;
    const auto sleptAt = sleeper.run (controls, rested);
    ASSERT_GT (sleptAt, 0);
    ASSERT_LT ((size_t)sleptAt, onset);
    EXPECT_FALSE (sleeper.engine->isAsleep());

    Stereo fresh{std::vector<float> (rested.left.size()), std::vector<float> (rested.left.size())};
    place (fresh, sound, onset);
    Rendering prepared;
    prepared.run (controls, fresh, onset);

    double difference = 0.0;
    for (auto i = onset; i < fresh.left.size(); ++i)
        difference = std::max ({difference, (double)std::abs (rested.left[i] - fresh.left[i]),
                                (double)std::abs (rested.right[i] - fresh.right[i])});
    EXPECT_LE (20.0 * std::log10 (std::max (difference, 1.0e-30) / peak (fresh, onset, fresh.left.size())),
               -100.0);
}

TEST (Sleep, AFrozenTailOrAPairSwitchKeepsTheNetworksRunning)
{
    const auto playing = shortDecays();
    const auto change = (size_t)(0.3 * rate); // inside the tail of the burst
    auto frozen = playing;
    frozen.room.freeze = frozen.hall.freeze = true;
    auto held = burstThenSilence (0.2, 3.0);
    Rendering freezing;
    EXPECT_LT (freezing.run (playing, held, 0, &frozen, change), 0);
    EXPECT_GT (peak (held, held.left.size() - 4800, held.left.size()), 1.0e-3f);

    // A new sound: the old pair is handed over before anything rests.
    auto renewed = playing;
    renewed.generation = 1;
    renewed.hall.decay = 0.4f;
    auto signal = burstThenSilence (0.2, 3.0);
    Rendering switching;
    EXPECT_GT (switching.run (playing, signal, 0, &renewed, change), 0)
        << "once the switch is over, the networks rest";
    EXPECT_FALSE (switching.restedWhileSwitching);
}
