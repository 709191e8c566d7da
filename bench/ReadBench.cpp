// The band-limited reads of the feedback lines beside their floor, for each kernel set. The floor runs the
// kernels' own read arithmetic (the same kernel set, tap blocks and lane sums) over reads whose
// positions are resolved beforehand and whose windows and read-table rows all sit in L1, so that nothing is
// waited for. The read path is what the engine runs: resolving the positions on lines of an engine's lengths
// at 48 kHz, moving as the modulation moves them, then reading, sample by sample or a run line by line. Both
// report nsPerRead and nsPerFrame, the reads of one stereo frame of a room/hall pair (two engines of 32
// lines).
#include "BenchNoise.h"
#include "dsp/DelayLine.h"
#include "dsp/FdnReadTable.h"
#include "dsp/KernelSet.h"
#include "dsp/ReverbEngine.h"

#include <benchmark/benchmark.h>

#include <array>
#include <vector>

namespace
{
using praxle::dsp::fdnLineCount;
using praxle::dsp::KernelSet;

constexpr int enginesPerFrame = 2;
constexpr int readsPerFrame = enginesPerFrame * fdnLineCount;

enum class InstructionSet
{
    sse2,
    avx2,
    avx512
};

/** The kernels of `set`, or null (the benchmark skipped, with the reason) when this CPU lacks them. */
const KernelSet* kernelsOrSkip (benchmark::State& state, InstructionSet set)
{
    switch (set)
    {
        case InstructionSet::sse2:
            return &praxle::dsp::baselineKernelSet();
        case InstructionSet::avx2:
            if (const auto* kernels = praxle::dsp::avx2KernelSet())
                return kernels;
            state.SkipWithError ("skipped: this CPU lacks AVX2 with FMA");
            return nullptr;
        case InstructionSet::avx512:
            if (const auto* kernels = praxle::dsp::avx512KernelSet())
                return kernels;
            state.SkipWithError ("skipped: this CPU lacks AVX-512 (F, VL, DQ)");
            return nullptr;
    }
    return nullptr;
}

void countReads (benchmark::State& state, const KernelSet& kernels, int framesPerIteration)
{
    const auto frames = static_cast<double> (state.iterations()) * framesPerIteration;
    state.counters["nsPerRead"] = benchmark::Counter (
        frames * readsPerFrame, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["nsPerFrame"] =
        benchmark::Counter (frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetLabel (kernels.name);
}

// Each window gets a slot of a whole number of cache lines; within it the window starts `shift` floats in, as
// a ring's read starts anywhere.
constexpr int floatsPerCacheLine = 16;
constexpr int windowSlot = praxle::dsp::fdnReadTaps + floatsPerCacheLine;

/** 32 resolved reads whose windows (about 6 KiB) and row pairs (about 12 KiB) fit in L1 together. */
struct ResidentReads
{
    alignas (64) std::array<float, fdnLineCount * windowSlot> windows{};
    praxle::dsp::FdnReadPlan plan{};

    explicit ResidentReads (bool cacheLineAligned)
    {
        BenchNoise noise;
        for (auto& x : windows)
            x = noise.next();
        const float* table = praxle::dsp::FdnReadTable::oldestFirst();
        for (int k = 0; k < fdnLineCount; ++k)
        {
            const int shift = cacheLineAligned ? 0 : (5 * k + 3) % floatsPerCacheLine;
            plan.samples[k] = windows.data() + k * windowSlot + shift;
            const int row = (37 * k + 11) % praxle::dsp::fdnFractionSteps; // spread over the table
            plan.row[k] = table + row * praxle::dsp::fdnReadTaps;
            plan.t[k] = (static_cast<float> (k) + 0.5f) / fdnLineCount;
        }
    }
};

void readFloor (benchmark::State& state, InstructionSet set, bool cacheLineAligned)
{
    const auto* kernels = kernelsOrSkip (state, set);
    if (kernels == nullptr)
        return;
    const ResidentReads reads (cacheLineAligned);
    alignas (32) float out[fdnLineCount];
    for (auto _ : state)
    {
        // Both engines' reads, as the read path does them, on the one resident set.
        for (int engine = 0; engine < enginesPerFrame; ++engine)
        {
            kernels->readPlanned32 (reads.plan, out);
            benchmark::DoNotOptimize (out);
        }
    }
    countReads (state, *kernels, 1);
}

constexpr int longestRun = praxle::dsp::ReverbEngine::maxBlock;
using RunDelays = std::array<std::array<double, fdnLineCount>, longestRun>;

/** The feedback lines of one engine at 48 kHz at size 0.5, with delays that wander as the modulation's: by
    up to the default pitch bound per sample, within a couple of samples of the nominal delay. */
struct EngineLines
{
    std::vector<praxle::dsp::DelayLine> lines = std::vector<praxle::dsp::DelayLine> (fdnLineCount);
    praxle::dsp::FdnLineBank bank;
    double delay[fdnLineCount];
    double nominal[fdnLineCount];
    double step[fdnLineCount];

    explicit EngineLines (const praxle::dsp::ReverbEngine::LineTable& lengths)
    {
        constexpr double rate = 48000.0 / 44100.0;
        constexpr double sizeScale = 0.35 + 1.65 * 0.5;
        constexpr double steepestStep = 0.0023; // the offset's largest change per sample at 4 cents
        BenchNoise noise;
        bank.table = praxle::dsp::FdnReadTable::oldestFirst();
        for (int k = 0; k < fdnLineCount; ++k)
        {
            lines[k].allocate (static_cast<std::size_t> (lengths[k] * 2.2 * rate) +
                               praxle::dsp::fdnLineGuardSamples);
            for (std::size_t i = 0; i < lines[k].length(); ++i)
                lines[k].push (noise.next());
            bank.data[k] = lines[k].data();
            bank.mask[k] = static_cast<unsigned> (lines[k].length() - 1);
            bank.writeIndex[k] = static_cast<unsigned> (lines[k].writePosition());
            bank.longest[k] = static_cast<double> (lines[k].length()) - praxle::dsp::fdnEndMarginSamples;
            nominal[k] = lengths[k] * sizeScale * rate;
            delay[k] = nominal[k] + 0.37 * (k % 5);
            step[k] = steepestStep * (0.5 + 0.5 * k / fdnLineCount);
        }
    }

    /** The delays of the next `count` samples, one row each; a delay turns back at the end of the run that
        takes it more than two samples out. Cheap beside the reads, so that the figures are theirs. */
    void planRun (int count, RunDelays& delays)
    {
        constexpr double reach = 2.0;
        for (int j = 0; j < count; ++j)
            for (int k = 0; k < fdnLineCount; ++k)
                delays[j][k] = delay[k] + (j + 1) * step[k];
        for (int k = 0; k < fdnLineCount; ++k)
        {
            delay[k] += count * step[k];
            if (delay[k] > nominal[k] + reach || delay[k] < nominal[k] - reach)
                step[k] = -step[k];
        }
    }

    /** The ring positions after the run's pushes. */
    void endRun (int count)
    {
        for (int k = 0; k < fdnLineCount; ++k)
            bank.writeIndex[k] = (bank.writeIndex[k] + static_cast<unsigned> (count)) & bank.mask[k];
    }
};

/** The reads as the engine makes them: in runs of `runLength` samples whose pushes wait until the run's end,
    a run of one sample across the lines, a longer one line by line. */
void readPath (benchmark::State& state, InstructionSet set, int runLength)
{
    const auto* kernels = kernelsOrSkip (state, set);
    if (kernels == nullptr)
        return;
    std::array<EngineLines, enginesPerFrame> engines{EngineLines (praxle::dsp::ReverbEngine::baseLengths),
                                                     EngineLines (praxle::dsp::ReverbEngine::hallLengths)};
    RunDelays delays{};
    alignas (32) std::array<float, longestRun * fdnLineCount> out;
    for (auto _ : state)
    {
        for (auto& engine : engines)
        {
            engine.planRun (runLength, delays);
            if (runLength == 1)
                kernels->readLines32 (engine.bank, delays[0].data(), out.data());
            else
                kernels->readLineRuns (engine.bank, delays[0].data(), runLength, out.data());
            engine.endRun (runLength);
            benchmark::DoNotOptimize (out.data());
        }
    }
    countReads (state, *kernels, runLength);
}

// Each kernel set's floor beside its read path, so one run shows the gap.
BENCHMARK_CAPTURE (readFloor, sse2, InstructionSet::sse2, false);
BENCHMARK_CAPTURE (readFloor, sse2CacheLineAligned, InstructionSet::sse2, true);
BENCHMARK_CAPTURE (readPath, sse2SampleBySample, InstructionSet::sse2, 1);
BENCHMARK_CAPTURE (readPath, sse2LineByLine, InstructionSet::sse2, longestRun);
BENCHMARK_CAPTURE (readFloor, avx2, InstructionSet::avx2, false);
BENCHMARK_CAPTURE (readFloor, avx2CacheLineAligned, InstructionSet::avx2, true);
BENCHMARK_CAPTURE (readPath, avx2SampleBySample, InstructionSet::avx2, 1);
BENCHMARK_CAPTURE (readPath, avx2LineByLine, InstructionSet::avx2, longestRun);
BENCHMARK_CAPTURE (readFloor, avx512, InstructionSet::avx512, false);
BENCHMARK_CAPTURE (readFloor, avx512CacheLineAligned, InstructionSet::avx512, true);
BENCHMARK_CAPTURE (readPath, avx512SampleBySample, InstructionSet::avx512, 1);
BENCHMARK_CAPTURE (readPath, avx512LineByLine, InstructionSet::avx512, longestRun);

} // namespace
