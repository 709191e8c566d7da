// The DSP's share of the pinned sound: renders impulses and noise bursts through one engine, one pair and
// the whole audio path for a range of settings, with this CPU's kernels and with the SSE2 baseline, and
// prints one row per render: the kernels, the FNV-1a hash of the output floats and what was rendered.
// tools/render/sound-check.sh compares the rows with tools/render/reference-renders.txt, or renews it.
//
//   praxle_dsp_renders [--kernels] [--keep DIR]
//
// --kernels prints only the name of this CPU's kernels as the rows give it; --keep DIR also writes each
// render's floats (left and right interleaved, the bytes the hash is taken over) to DIR.
#include "dsp/KernelSet.h"
#include "dsp/ReverbEngine.h"
#include "dsp/RoomHallEngine.h"
#include "support/TestSignal.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace
{
using praxle::dsp::EngineParams;
using praxle::dsp::ReverbEngine;
using praxle::dsp::RoomHallEngine;
using praxle::dsp::RoomHallParams;

/** The output floats of a render, left and right interleaved per sample. */
using Render = std::vector<float>;

/** FNV-1a over the bytes of a render. */
std::uint64_t fnv1a64 (const Render& render)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (const float x : render)
    {
        unsigned char bytes[sizeof x];
        std::memcpy (bytes, &x, sizeof x);
        for (const unsigned char b : bytes)
            hash = (hash ^ b) * 1099511628211ull;
    }
    return hash;
}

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
    p.series = ! p.series;
    return p;
}

struct Case
{
    std::string name;
    double sampleRate;
    int samples;
    // Renders the case with the given kernels.
    std::function<Render (const Case&, const praxle::dsp::KernelSet&)> render;
};

Render renderEngine (const Case& c, const praxle::dsp::KernelSet& kernels, ReverbEngine::Network network,
                     EngineParams first, EngineParams second)
{
    auto engine = std::make_unique<ReverbEngine>();
    engine->useKernelSet (kernels);
    engine->prepare (c.sampleRate, network);
    engine->setControls (first);
    praxle::test::ImpulseAndNoiseBurst input;
    Render out;
    for (int n = 0; n < c.samples; ++n)
    {
        if (n == c.samples / 3)
        {
            engine->setControls (second);
        }
        const auto [l, r] = input.at (n);
        float outL = 0.0f, outR = 0.0f;
        engine->process (l, r, outL, outR, 0.8f);
        out.push_back (outL);
        out.push_back (outR);
    }
    return out;
}

Render renderPair (const Case& c, const praxle::dsp::KernelSet& kernels, RoomHallParams first,
                   RoomHallParams second)
{
    auto pair = std::make_unique<RoomHallEngine::Pair>();
    pair->useKernelSet (kernels);
    pair->prepare (static_cast<float> (c.sampleRate));
    pair->reset();
    pair->set (first, true);
    praxle::test::ImpulseAndNoiseBurst input;
    Render out;
    for (int n = 0; n < c.samples; ++n)
    {
        if (n == c.samples / 3)
            pair->set (second, false);
        const auto [l, r] = input.at (n);
        float wet = 0.0f, outL = 0.0f, outR = 0.0f;
        pair->gains (wet);
        pair->tick (l, r, outL, outR);
        out.push_back (outL * wet);
        out.push_back (outR * wet);
    }
    return out;
}

// Blocks of 100 through the whole path; `controls` gives the snapshot for each block.
Render renderPath (const Case& c, const praxle::dsp::KernelSet& kernels,
                   const std::function<RoomHallParams (int block)>& controls)
{
    auto engine = std::make_unique<RoomHallEngine>();
    engine->useKernelSet (kernels);
    engine->prepare (static_cast<float> (c.sampleRate));
    praxle::test::ImpulseAndNoiseBurst input;
    Render out;
    std::vector<float> left (100), right (100);
    for (int start = 0, block = 0; start < c.samples; start += 100, ++block)
    {
        for (int i = 0; i < 100; ++i)
            std::tie (left[i], right[i]) = input.at (start + i);
        engine->process (controls (block), left.data(), right.data(), 100);
        for (int i = 0; i < 100; ++i)
        {
            out.push_back (left[i]);
            out.push_back (right[i]);
        }
    }
    return out;
}

// The first block's sound settings again, under a new generation: an A/B toggle back during a switch.
RoomHallParams backToFirst (RoomHallParams p)
{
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
    for (const double rate : {44100.0, 96000.0})
    {
        const int samples = static_cast<int> (0.4 * rate);
        const std::string at = rate == 44100.0 ? " at 44.1 kHz" : " at 96 kHz";
        list.push_back ({"engine room, size and pre-delay glide" + at, rate, samples,
                         [] (const Case& c, const praxle::dsp::KernelSet& kernels)
                         {
                             EngineParams later;
                             later.size = 0.95f;
                             later.preDelay = 120.0f;
                             later.decay = 0.7f;
                             return renderEngine (c, kernels, Network::room, EngineParams{}, later);
                         }});
        list.push_back ({"engine hall, freeze engages" + at, rate, samples,
                         [] (const Case& c, const praxle::dsp::KernelSet& kernels)
                         {
                             EngineParams frozen;
                             frozen.freeze = true;
                             frozen.size = 0.1f;
                             return renderEngine (c, kernels, Network::hall, EngineParams{}, frozen);
                         }});
        list.push_back ({"pair parallel, glide to series" + at, rate, samples,
                         [] (const Case& c, const praxle::dsp::KernelSet& kernels)
                         { return renderPair (c, kernels, RoomHallParams{}, glidedTo (RoomHallParams{})); }});
        list.push_back ({"pair series, extreme settings" + at, rate, samples,
                         [] (const Case& c, const praxle::dsp::KernelSet& kernels)
                         {
                             RoomHallParams p;
                             p.series = true;
                             p.room = extremeEngine (0.0f, 0.01f);
                             p.hall = extremeEngine (1.0f, 60.0f);
                             p.room.preDelay = 0.0f;
                             p.hall.preDelay = 150.0f;
                             RoomHallParams q = p;
                             q.room.size = 1.0f;
                             q.hall.size = 0.0f;
                             return renderPair (c, kernels, p, q);
                         }});
        list.push_back ({"pair freezes while ringing" + at, rate, samples,
                         [] (const Case& c, const praxle::dsp::KernelSet& kernels)
                         {
                             RoomHallParams frozen;
                             frozen.room.freeze = frozen.hall.freeze = true;
                             frozen.room.size = 0.7f; // ignored until the engines are unfrozen
                             return renderPair (c, kernels, RoomHallParams{}, frozen);
                         }});
        list.push_back ({"audio path, pair switch and back, ducking" + at, rate, samples,
                         [] (const Case& c, const praxle::dsp::KernelSet& kernels)
                         {
                             return renderPath (c, kernels,
                                                [&] (int block)
                                                {
                                                    RoomHallParams p;
                                                    p.mix = 0.8f;
                                                    p.duck = 0.5f;
                                                    p.duckThresholdDb = -20.0f;
                                                    if (block >= 30)
                                                    {
                                                        p = glidedTo (p);
                                                        p.generation = 1;
                                                    }
                                                    if (block >= 60)
                                                        p = backToFirst (p);
                                                    if (block >= 90)
                                                        p.hall.freeze = true;
                                                    return p;
                                                });
                         }});
    }
    return list;
}

// The kernel sets with fused multiply-adds round alike, so their renders share one name; the SSE2
// baseline rounds every product.
std::string kernelsName (const praxle::dsp::KernelSet& kernels)
{
    const std::string name = kernels.name;
    return name == "avx2" || name == "avx512" ? "fma" : name;
}

// A file name for a render: its kernels and what it renders, letters and digits only.
std::string fileName (const std::string& kernels, const std::string& what)
{
    std::string name = kernels + "-";
    for (const char c : what)
        if (std::isalnum (static_cast<unsigned char> (c)) != 0)
            name += c;
        else if (name.back() != '-')
            name += '-';
    return name + ".f32";
}
} // namespace

int main (int argc, char** argv)
{
#if defined(__clang__)
    // clang contracts the scalar code's multiply-adds differently from gcc, so its floats differ in the
    // last bits; the reference renders are gcc's.
    std::cerr << "praxle_dsp_renders: the reference renders are pinned for gcc builds\n";
    return 2;
#endif
    std::string keep;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if (arg == "--kernels")
        {
            std::cout << kernelsName (praxle::dsp::fastestKernelSet()) << "\n";
            return 0;
        }
        if (arg == "--keep" && i + 1 < argc)
            keep = argv[++i];
        else
        {
            std::cerr << "usage: praxle_dsp_renders [--kernels] [--keep DIR]\n";
            return 2;
        }
    }
    const auto all = cases();
    for (const auto* kernels : {&praxle::dsp::fastestKernelSet(), &praxle::dsp::baselineKernelSet()})
    {
        const std::string name = kernelsName (*kernels);
        for (const auto& c : all)
        {
            const Render out = c.render (c, *kernels);
            char hash[17];
            std::snprintf (hash, sizeof hash, "%016llx", static_cast<unsigned long long> (fnv1a64 (out)));
            std::cout << name << " " << hash << " " << c.name << "\n";
            if (! keep.empty())
            {
                std::ofstream file (keep + "/" + fileName (name, c.name), std::ios::binary);
                file.write (reinterpret_cast<const char*> (out.data()),
                            static_cast<std::streamsize> (out.size() * sizeof (float)));
                if (! file)
                {
                    std::cerr << "praxle_dsp_renders: cannot write into " << keep << "\n";
                    return 1;
                }
            }
        }
        if (kernels == &praxle::dsp::baselineKernelSet())
            break; // this CPU runs the baseline itself
    }
    return 0;
}
