// Cost of the reverb's hot paths in nanoseconds per stereo sample at 48 kHz. Each iteration processes
// one sample; Google Benchmark reports the time per iteration.
#include "dsp/DelayLine.h"
#include "dsp/ReverbEngine.h"
#include "dsp/RoomHallEngine.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace
{
using praxle::dsp::DelayLine;
using praxle::dsp::ReverbEngine;
using praxle::dsp::RoomHallEngine;
using praxle::dsp::RoomHallParams;

constexpr double sampleRate = 48000.0;

// A cheap deterministic noise source so that the lines carry real signal.
struct Noise
{
    std::uint32_t state = 22222u;
    float next ()
    {
        state = state * 1664525u + 1013904223u;
        return static_cast<float> (state >> 8) * 5.9604645e-8f - 0.5f;
    }
};

void readFdnAlone (benchmark::State& state)
{
    DelayLine line;
    line.allocate (8192);
    Noise noise;
    for (int i = 0; i < 8192; ++i)
        line.push (noise.next ());
    double delay = 1500.25;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize (line.readFdn (delay));
        delay += 0.0013;
        if (delay > 6000.0)
            delay = 1500.25;
    }
}
BENCHMARK (readFdnAlone);

void engineProcess (benchmark::State& state, bool sizeCrossfade)
{
    auto engine = std::make_unique<ReverbEngine> ();
    engine->prepare (sampleRate, ReverbEngine::Network::hall);
    Noise noise;
    float outL = 0.0f, outR = 0.0f;
    for (int i = 0; i < 48000; ++i)
        engine->process (noise.next (), noise.next (), outL, outR, 1.0f);

    int sample = 0;
    for (auto _ : state)
    {
        // Restart a size crossfade before the running one ends, so every sample reads twice.
        if (sizeCrossfade && engine->sizeFade >= 1.0f)
        {
            engine->params.size = engine->params.size > 0.5f ? 0.3f : 0.7f;
            engine->updateDerived ();
        }
        engine->process (noise.next (), noise.next (), outL, outR, 1.0f);
        benchmark::DoNotOptimize (outL);
        ++sample;
    }
    benchmark::DoNotOptimize (sample);
}
BENCHMARK_CAPTURE (engineProcess, steady, false);
BENCHMARK_CAPTURE (engineProcess, sizeCrossfade, true);

void pairTick (benchmark::State& state, bool series)
{
    auto engine = std::make_unique<RoomHallEngine> ();
    auto& pair = engine->pairs[0];
    pair.prepare (static_cast<float> (sampleRate));
    engine->reset ();
    RoomHallParams params;
    params.series = series;
    pair.set (params, true);
    Noise noise;
    float outL = 0.0f, outR = 0.0f, wet = 0.0f;
    for (int i = 0; i < 48000; ++i)
        pair.tick (noise.next (), noise.next (), outL, outR);
    for (auto _ : state)
    {
        pair.gains (wet);
        pair.tick (noise.next (), noise.next (), outL, outR);
        benchmark::DoNotOptimize (outL);
    }
}
BENCHMARK_CAPTURE (pairTick, parallel, false);
BENCHMARK_CAPTURE (pairTick, series, true);

} // namespace
