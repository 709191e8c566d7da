// Cost of the reverb's hot paths in nanoseconds per stereo sample at 48 kHz (the line reads beside their
// floor are in ReadBench.cpp). The single read processes one sample per iteration; the engine, the pair
// and the audio path process blocks, as the plug-in does, and report nsPerFrame. Each of those runs with
// the fastest kernels of this CPU and with the SSE2 baseline.
#include "BenchNoise.h"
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

void readFdnAlone (benchmark::State& state)
{
    DelayLine line;
    line.allocate (8192);
    BenchNoise noise;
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

constexpr int blockSize = 256;

/** Reports the time per stereo frame for a benchmark that processes blockSize frames per iteration. */
void countFrames (benchmark::State& state, const praxle::dsp::KernelSet& kernels)
{
    state.counters["nsPerFrame"] =
        benchmark::Counter (static_cast<double> (state.iterations()) * blockSize,
                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetLabel (kernels.name);
}

const praxle::dsp::KernelSet& kernelsFor (bool baseline)
{
    return baseline ? praxle::dsp::baselineKernelSet() : praxle::dsp::fastestKernelSet();
}

/** A block of noise at about -12 dBFS. */
struct NoiseBlock
{
    std::vector<float> left = std::vector<float> (blockSize);
    std::vector<float> right = std::vector<float> (blockSize);

    void fill (BenchNoise& noise)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            left[static_cast<size_t> (i)] = noise.next();
            right[static_cast<size_t> (i)] = noise.next();
        }
    }
};

void engineProcess (benchmark::State& state, bool sizeCrossfade, bool baseline)
{
    auto engine = std::make_unique<ReverbEngine>();
    engine->useKernelSet (kernelsFor (baseline));
    engine->prepare (sampleRate, ReverbEngine::Network::hall);
    BenchNoise noise;
    NoiseBlock in;
    std::vector<float> outL (blockSize), outR (blockSize), gains (blockSize, 1.0f);
    const auto run = [&]
    {
        in.fill (noise);
        engine->process (in.left.data(), in.right.data(), outL.data(), outR.data(), gains.data(), blockSize);
    };
    for (int i = 0; i < 48000 / blockSize; ++i)
        run();

    for (auto _ : state)
    {
        // Restart a size crossfade before the running one ends, so every sample reads twice.
        if (sizeCrossfade && ! engine->sizeCrossfadeRunning())
        {
            auto controls = engine->controls();
            controls.size = controls.size > 0.5f ? 0.3f : 0.7f;
            engine->setControls (controls);
        }
        run();
        benchmark::DoNotOptimize (outL.data());
    }
    countFrames (state, kernelsFor (baseline));
}
BENCHMARK_CAPTURE (engineProcess, steady, false, false);
BENCHMARK_CAPTURE (engineProcess, steadyBaseline, false, true);
BENCHMARK_CAPTURE (engineProcess, sizeCrossfade, true, false);

void pairProcess (benchmark::State& state, bool series, bool baseline)
{
    auto engine = std::make_unique<RoomHallEngine>();
    auto& pair = engine->pairs[0];
    pair.useKernelSet (kernelsFor (baseline));
    pair.prepare (static_cast<float> (sampleRate));
    engine->reset();
    RoomHallParams params;
    params.series = series;
    pair.set (params, true);
    BenchNoise noise;
    NoiseBlock in;
    std::vector<float> outL (blockSize), outR (blockSize);
    const auto run = [&]
    {
        in.fill (noise);
        float wet = 0.0f;
        for (int i = 0; i < blockSize; ++i)
            pair.gains (wet);
        pair.process (in.left.data(), in.right.data(), outL.data(), outR.data(), blockSize);
    };
    for (int i = 0; i < 48000 / blockSize; ++i)
        run();
    for (auto _ : state)
    {
        run();
        benchmark::DoNotOptimize (outL.data());
    }
    countFrames (state, kernelsFor (baseline));
}
BENCHMARK_CAPTURE (pairProcess, parallel, false, false);
BENCHMARK_CAPTURE (pairProcess, parallelBaseline, false, true);
BENCHMARK_CAPTURE (pairProcess, series, true, false);

// The whole audio path at default settings; with `switching`, two sounds alternate every quarter second,
// so a pair switch (both pairs running) is nearly always under way.
void audioPath (benchmark::State& state, bool switching, bool baseline)
{
    auto engine = std::make_unique<RoomHallEngine>();
    engine->useKernelSet (kernelsFor (baseline));
    engine->prepare (static_cast<float> (sampleRate));
    RoomHallParams controls;
    BenchNoise noise;
    NoiseBlock block;
    const int blocksPerToggle = static_cast<int> (0.25 * sampleRate) / blockSize;
    int blocks = 0;
    const auto run = [&]
    {
        if (switching && ++blocks % blocksPerToggle == 0)
        {
            controls.hall.decay = controls.hall.decay == 3.0f ? 4.2268763f : 3.0f;
            ++controls.generation;
        }
        block.fill (noise);
        engine->process (controls, block.left.data(), block.right.data(), blockSize);
    };
    for (int i = 0; i < 48000 / blockSize; ++i)
        run();
    for (auto _ : state)
    {
        run();
        benchmark::DoNotOptimize (block.left.data());
    }
    countFrames (state, kernelsFor (baseline));
}
BENCHMARK_CAPTURE (audioPath, steady, false, false);
BENCHMARK_CAPTURE (audioPath, steadyBaseline, false, true);
BENCHMARK_CAPTURE (audioPath, pairSwitch, true, false);
BENCHMARK_CAPTURE (audioPath, pairSwitchBaseline, true, true);

} // namespace
