// Cost of the reverb's hot paths in nanoseconds per stereo sample at 48 kHz. Each iteration processes
// one sample; Google Benchmark reports the time per iteration.
#include "dsp/DelayLine.h"
#include "dsp/FdnReadTable.h"
#include "dsp/ReverbEngine.h"
#include "dsp/RoomHallEngine.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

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
    float next()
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
        line.push (noise.next());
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

// The 32 band-limited reads of one engine sample, through the kernel the engine uses.
void lineReadsAlone (benchmark::State& state)
{
    std::vector<DelayLine> lines (praxle::dsp::ReverbEngine::lineCount);
    praxle::dsp::FdnLineBank bank;
    bank.table = praxle::dsp::FdnReadTable::oldestFirst();
    alignas (32) double delays[praxle::dsp::ReverbEngine::lineCount];
    Noise noise;
    for (int k = 0; k < praxle::dsp::ReverbEngine::lineCount; ++k)
    {
        lines[k].allocate (8192);
        for (int i = 0; i < 8192; ++i)
            lines[k].push (noise.next());
        bank.data[k] = lines[k].data();
        bank.mask[k] = static_cast<unsigned> (lines[k].length() - 1);
        bank.longest[k] = static_cast<double> (lines[k].length()) - 25.0;
        delays[k] = 1500.25 + 97.31 * k;
    }
    const auto& kernels = praxle::dsp::simdKernels();
    alignas (32) float out[praxle::dsp::ReverbEngine::lineCount];
    for (auto _ : state)
    {
        for (int k = 0; k < praxle::dsp::ReverbEngine::lineCount; ++k)
        {
            bank.writeIndex[k] = (bank.writeIndex[k] + 1) & bank.mask[k];
            delays[k] += 0.0013;
        }
        kernels.readLines32 (bank, delays, out);
        benchmark::DoNotOptimize (out);
    }
    state.SetLabel (kernels.name);
}
BENCHMARK (lineReadsAlone);

void engineProcess (benchmark::State& state, bool sizeCrossfade)
{
    auto engine = std::make_unique<ReverbEngine>();
    engine->prepare (sampleRate, ReverbEngine::Network::hall);
    Noise noise;
    float outL = 0.0f, outR = 0.0f;
    for (int i = 0; i < 48000; ++i)
        engine->process (noise.next(), noise.next(), outL, outR, 1.0f);

    int sample = 0;
    for (auto _ : state)
    {
        // Restart a size crossfade before the running one ends, so every sample reads twice.
        if (sizeCrossfade && engine->sizeFade >= 1.0f)
        {
            engine->params.size = engine->params.size > 0.5f ? 0.3f : 0.7f;
            engine->updateDerived();
        }
        engine->process (noise.next(), noise.next(), outL, outR, 1.0f);
        benchmark::DoNotOptimize (outL);
        ++sample;
    }
    benchmark::DoNotOptimize (sample);
}
BENCHMARK_CAPTURE (engineProcess, steady, false);
BENCHMARK_CAPTURE (engineProcess, sizeCrossfade, true);

void pairTick (benchmark::State& state, bool series)
{
    auto engine = std::make_unique<RoomHallEngine>();
    auto& pair = engine->pairs[0];
    pair.prepare (static_cast<float> (sampleRate));
    engine->reset();
    RoomHallParams params;
    params.series = series;
    pair.set (params, true);
    Noise noise;
    float outL = 0.0f, outR = 0.0f, wet = 0.0f;
    for (int i = 0; i < 48000; ++i)
        pair.tick (noise.next(), noise.next(), outL, outR);
    for (auto _ : state)
    {
        pair.gains (wet);
        pair.tick (noise.next(), noise.next(), outL, outR);
        benchmark::DoNotOptimize (outL);
    }
}
BENCHMARK_CAPTURE (pairTick, parallel, false);
BENCHMARK_CAPTURE (pairTick, series, true);

} // namespace
