// Renders impulses and noise bursts through one engine, one pair and the whole audio path for a range of
// settings and compares a hash of the raw output floats with the hashes below.
#include "dsp/ReverbEngine.h"
#include "dsp/RoomHallEngine.h"
#include "dsp/SimdKernels.h"
#include "support/TestSignal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
using praxle::dsp::EngineParams;
using praxle::dsp::ReverbEngine;
using praxle::dsp::RoomHallEngine;
using praxle::dsp::RoomHallParams;

/** FNV-1a over the bytes of the output, left and right interleaved per sample. */
struct Fnv1a64
{
    // Running state that every add() folds into, so the result depends on the order of the calls
    // as well as on the values; swapping left and right changes the hash.
    std::uint64_t hash = 14695981039346656037ull;

    // Hashes the bit pattern of the float, not its numeric value: 0.0f and -0.0f compare equal,
    // yet feed different bytes and lead to different hashes.
    void add (float x)
    {
        unsigned char bytes[sizeof x];
        // The copy gives the bytes in memory order, so a pinned hash holds for one byte order.
        std::memcpy (bytes, &x, sizeof x);
        // The byte goes in before the multiplication, which is the 1a variant. The unsigned
        // product wraps modulo 2^64, which is well defined.
        for (const unsigned char b : bytes)
            hash = (hash ^ b) * 1099511628211ull;
    }
};

// Varies just size and decay and fixes the other settings assigned here. Fields it does not
// assign, such as freeze, keep the defaults of EngineParams.
EngineParams extremeEngine (float size, float decay)
{
    EngineParams e;
    e.size = size;
    e.decay = decay;
    e.damp = 1.0f;
    e.lowCut = 1.0f;
    e.preDelay = 500.0f;
    e.diffusion = 1.0f;
    e.motion = 2.0f;
    e.bassMult = 4.0f;
    e.trebleMult = 0.05f;
    e.bassXover = 1000.0f;
    e.trebleXover = 1500.0f;
    e.drift = 0.0f;
    e.motionRate = 8.0f;
    return e;
}

// Works on a copy and replaces both sound and routing settings. Fields it leaves alone, such as
// mix, duck and generation, pass through from the argument.
RoomHallParams glidedTo (RoomHallParams p)
{
    p.room.size = 0.9f;
    p.room.decay = 5.0f;
    p.room.preDelay = 40.0f;
    p.hall.size = 0.2f;
    p.hall.damp = 0.1f;
    p.hall.diffusion = 0.2f;
    p.hall.motion = 1.0f;
    p.blend = 0.3f;
    p.width = 0.4f;
    // Toggles instead of setting a fixed value, so the result always has the opposite routing of
    // what came in; applying the function twice would restore it.
    p.series = ! p.series;
    return p;
}

// One render to check. The render function gets the case itself as an argument, so the lambdas
// need no captures to know the rate and length.
struct Case
{
    std::string name;
    double sampleRate;
    int samples;
    // Renders the case with the given kernels and returns the hash of its output.
    std::function<std::uint64_t (const Case&, const praxle::dsp::SimdKernels&)> render;
};

// Runs one engine sample by sample, with the first settings for the first third and the second
// settings from there on, and hashes both channels of each sample.
std::uint64_t renderEngine (const Case& c, const praxle::dsp::SimdKernels& kernels,
                            ReverbEngine::Network network, EngineParams first, EngineParams second)
{
    auto engine = std::make_unique<ReverbEngine>();
    engine->useKernels (kernels);
    engine->prepare (c.sampleRate, network);
    engine->setControls (first);
    praxle::test::ImpulseAndNoiseBurst input;
    Fnv1a64 hash;
    for (int n = 0; n < c.samples; ++n)
    {
        // The switch comes in mid-render without a new prepare(), so the hash also covers how the
        // engine moves from one setting to the other. With 17640 samples it falls on sample 5880,
        // with 38400 on 12800.
        if (n == c.samples / 3)
        {
            engine->setControls (second);
        }
        const auto [l, r] = input.at (n);
        float outL = 0.0f, outR = 0.0f;
        engine->process (l, r, outL, outR, 0.8f);
        hash.add (outL);
        hash.add (outR);
    }
    return hash.hash;
}

// Same scheme as renderEngine(), but for a room and hall pair whose settings change after a third
// of the samples.
std::uint64_t renderPair (const Case& c, const praxle::dsp::SimdKernels& kernels, RoomHallParams first,
                          RoomHallParams second)
{
    auto pair = std::make_unique<RoomHallEngine::Pair>();
    pair->useKernels (kernels);
    pair->prepare (static_cast<float> (c.sampleRate));
    pair->reset();
    pair->set (first, true);
    praxle::test::ImpulseAndNoiseBurst input;
    Fnv1a64 hash;
    for (int n = 0; n < c.samples; ++n)
    {
        if (n == c.samples / 3)
            pair->set (second, false);
        const auto [l, r] = input.at (n);
        float wet = 0.0f, outL = 0.0f, outR = 0.0f;
        // Called once per sample, ahead of tick(), to fill the gain that scales both outputs
        // below.
        pair->gains (wet);
        pair->tick (l, r, outL, outR);
        // The gain is applied here, so the hash covers it together with the output of the pair.
        hash.add (outL * wet);
        hash.add (outR * wet);
    }
    return hash.hash;
}

// Blocks of 100 through the whole path; `controls` gives the snapshot for each block.
std::uint64_t renderPath (const Case& c, const praxle::dsp::SimdKernels& kernels,
                          const std::function<RoomHallParams (int block)>& controls)
{
    auto engine = std::make_unique<RoomHallEngine>();
    engine->useKernels (kernels);
    engine->prepare (static_cast<float> (c.sampleRate));
    praxle::test::ImpulseAndNoiseBurst input;
    Fnv1a64 hash;
    std::vector<float> left (100), right (100);
    // The length is rounded up to whole blocks: 17640 samples take 177 blocks, so 17700 samples
    // are rendered and hashed, while 38400 fit 384 blocks exactly.
    for (int start = 0, block = 0; start < c.samples; start += 100, ++block)
    {
        for (int i = 0; i < 100; ++i)
            std::tie (left[i], right[i]) = input.at (start + i);
        // The buffers are processed in place: they hold the input before the call and the output
        // that is hashed after it. The settings are asked for once per block.
        engine->process (controls (block), left.data(), right.data(), 100);
        for (int i = 0; i < 100; ++i)
        {
            hash.add (left[i]);
            hash.add (right[i]);
        }
    }
    return hash.hash;
}

// The first block's sound settings again, under a new generation: an A/B toggle back during a switch.
RoomHallParams backToFirst (RoomHallParams p)
{
    // Default settings match the first block for the five fields copied below, since the audio
    // path case starts from defaults and changes just mix and the ducking values, which stay as
    // passed in.
    RoomHallParams first;
    p.room = first.room;
    p.hall = first.hall;
    p.blend = first.blend;
    p.series = first.series;
    p.width = first.width;
    p.generation = 2;
    return p;
}

std::vector<Case> cases()
{
    using Network = ReverbEngine::Network;
    std::vector<Case> list;
    // Each rate appends the same six cases, so indices 0 to 5 are 44.1 kHz and 6 to 11 are 96 kHz.
    // A case added or moved here shifts the later ones, and the hash lists must follow.
    for (const double rate : {44100.0, 96000.0})
    {
        // Gives 17640 samples at 44.1 kHz and 38400 at 96 kHz.
        const int samples = static_cast<int> (0.4 * rate);
        const std::string at = rate == 44100.0 ? " at 44.1 kHz" : " at 96 kHz";
        list.push_back ({"engine room, size and pre-delay glide" + at, rate, samples,
                         [] (const Case& c, const praxle::dsp::SimdKernels& kernels)
                         {
                             EngineParams later;
                             later.size = 0.95f;
                             later.preDelay = 120.0f;
                             later.decay = 0.7f;
                             return renderEngine (c, kernels, Network::room, EngineParams{}, later);
                         }});
        list.push_back ({"engine hall, freeze engages" + at, rate, samples,
                         [] (const Case& c, const praxle::dsp::SimdKernels& kernels)
                         {
                             EngineParams frozen;
                             frozen.freeze = true;
                             frozen.size = 0.1f;
                             return renderEngine (c, kernels, Network::hall, EngineParams{}, frozen);
                         }});
        list.push_back ({"pair parallel, glide to series" + at, rate, samples,
                         [] (const Case& c, const praxle::dsp::SimdKernels& kernels)
                         { return renderPair (c, kernels, RoomHallParams{}, glidedTo (RoomHallParams{})); }});
        list.push_back ({"pair series, extreme settings" + at, rate, samples,
                         [] (const Case& c, const praxle::dsp::SimdKernels& kernels)
                         {
                             RoomHallParams p;
                             p.series = true;
                             p.room = extremeEngine (0.0f, 0.01f);
                             p.hall = extremeEngine (1.0f, 60.0f);
                             // Replaces the 500 that extremeEngine() set, so the two engines run
                             // with different pre-delays.
                             p.room.preDelay = 0.0f;
                             p.hall.preDelay = 150.0f;
                             // Starts from the same extremes and swaps the two sizes end to end,
                             // so the change after a third of the render is in size alone.
                             RoomHallParams q = p;
                             q.room.size = 1.0f;
                             q.hall.size = 0.0f;
                             return renderPair (c, kernels, p, q);
                         }});
        list.push_back ({"pair freezes while ringing" + at, rate, samples,
                         [] (const Case& c, const praxle::dsp::SimdKernels& kernels)
                         {
                             RoomHallParams frozen;
                             frozen.room.freeze = frozen.hall.freeze = true;
                             frozen.room.size = 0.7f; // ignored until the engines are unfrozen
                             return renderPair (c, kernels, RoomHallParams{}, frozen);
                         }});
        list.push_back ({"audio path, pair switch and back, ducking" + at, rate, samples,
                         [] (const Case& c, const praxle::dsp::SimdKernels& kernels)
                         {
                             return renderPath (c, kernels,
                                                [&] (int block)
                                                {
                                                    // Built afresh for every block, so the steps below
                                                    // add up by block number: blocks 0 to 29 use these
                                                    // values, 30 to 59 the glided ones, 60 to 89 the
                                                    // first sound again, and later ones add the freeze.
                                                    // Block 30 starts at sample 3000 at either rate.
                                                    RoomHallParams p;
                                                    p.mix = 0.8f;
                                                    p.duck = 0.5f;
                                                    p.duckThresholdDb = -20.0f;
                                                    if (block >= 30)
                                                    {
                                                        p = glidedTo (p);
                                                        p.generation = 1;
                                                    }
                                                    // Runs after glidedTo() and overwrites each field
                                                    // that one changed, along with the generation, which
                                                    // goes from 1 to 2.
                                                    if (block >= 60)
                                                        p = backToFirst (p);
                                                    // Must follow backToFirst(), which replaces the
                                                    // whole hall and would clear the flag. The
                                                    // generation stays at 2, so the freeze arrives
                                                    // without a new one.
                                                    if (block >= 90)
                                                        p.hall.freeze = true;
                                                    return p;
                                                });
                         }});
    }
    return list;
}

// Hashes of the rendered floats per kernel set, one per case in the order of cases(). The two kernel sets
// with fused multiply-adds round alike; the SSE2 baseline rounds every product.
const std::vector<std::uint64_t> fusedHashes = {
    0x0c0dd22da2136ef1ull, 0x55e65be522c152c5ull, 0x8941bc8af4c745a5ull, 0xd7876781ed818825ull,
    0xe6e571b755362625ull, 0x3883504823751f03ull, 0xe675cd192c2aae81ull, 0x6eb1879599d69509ull,
    0x276314266bd3c025ull, 0x6bf34c04c2ec90a5ull, 0xae0d258c2c4168a5ull, 0x5831bf41e228b2f1ull};
// Keyed by the name the kernels report. The entries copy fusedHashes while this map is
// initialized, so that list has to be defined above it.
const std::map<std::string, std::vector<std::uint64_t>> pinned = {
    {"avx512", fusedHashes},
    {"avx2", fusedHashes},
    {"sse2",
     {0xd7a967d2a4b722a9ull, 0xa305230cbe9c3617ull, 0x9fc56019d7be4725ull, 0x73ad6b4a09227ca5ull,
      0x4221aaed774f66a5ull, 0xe3a2d88e5720b7bdull, 0x73f7d71940fc0db3ull, 0x44e24dba0e604e35ull,
      0x94f711830e542025ull, 0xc0a01fc905b0e0a5ull, 0x1ba122e8cec1c8a5ull, 0x7d2da31f9cea34deull}},
};
} // namespace

// These hashes pin the sound on purpose: a refactoring must not change a single sample. The kernels this
// CPU runs are checked, and the SSE2 baseline as well, which these machines would otherwise never run.
TEST (PinnedSound, RendersMatchTheirPinnedHashes)
{
#if defined(__clang__)
    // clang contracts the scalar code's multiply-adds differently, so its floats differ from
    // the gcc build's in the last bits; the hashes are gcc's.
    GTEST_SKIP() << "the hashes are pinned for gcc builds";
#endif
    const auto all = cases();
    // The kernels chosen for this CPU come first, then the baseline.
    for (const auto* kernels : {&praxle::dsp::simdKernels(), &praxle::dsp::baselineKernels()})
    {
        const std::string path = kernels->name;
        const auto found = pinned.find (path);
        // Stops the test before the end iterator is dereferenced. A kernel set with a new name
        // therefore fails here until it gets an entry.
        ASSERT_NE (found, pinned.end()) << "no hashes pinned for the " << path << " kernels";
        // Guards the indexing below: a case without a hash, or a hash without a case, ends the
        // test.
        ASSERT_EQ (found->second.size(), all.size());
        // A mismatch does not stop the loop, so one run reports every case that changed, by name
        // and kernel set.
        for (std::size_t i = 0; i < all.size(); ++i)
            EXPECT_EQ (all[i].render (all[i], *kernels), found->second[i])
                << all[i].name << " (" << path << ")";
        // Compares addresses: when the first entry already is the baseline, this avoids rendering
        // all cases a second time.
        if (kernels == &praxle::dsp::baselineKernels())
            break; // this CPU runs the baseline itself
    }
}
