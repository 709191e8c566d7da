#pragma once

// Where band-limited reads fall: their delays held within the line's limits, the ring slot of each
// oldest tap, the first of the two read-table rows and the position between the rows, resolved in
// double precision several reads at a time. For the anonymous namespace of an instruction-set unit
// (see VectorLanes.h); includes only the shared lane helpers.

#include "dsp/kernels/VectorLanes.h"

// The read positions are computed in as many double lanes as one register holds.
constexpr int positionLanes = registerFloats == 16 ? 8 : 4;

using PositionDoubles = double __attribute__ ((vector_size (8 * positionLanes)));
using PositionInts = int __attribute__ ((vector_size (4 * positionLanes)));
using PositionIndices = unsigned __attribute__ ((vector_size (4 * positionLanes)));
using PositionFloats = float __attribute__ ((vector_size (4 * positionLanes)));
using PositionAddresses = unsigned long long __attribute__ ((vector_size (8 * positionLanes)));
// Whole parts of positions on their way between doubles: GCC converts eight doubles to and from eight 32-bit
// integers in halves, but has single AVX-512 instructions for 64-bit ones.
#ifdef __AVX512DQ__
using PositionWholes = long long __attribute__ ((vector_size (8 * positionLanes)));
#else
using PositionWholes = PositionInts;
#endif

constexpr double fdnRowsPerSample = ::praxle::dsp::fdnFractionSteps;
constexpr double fdnShortestDelay = ::praxle::dsp::fdnShortestDelaySamples;
constexpr unsigned fdnOldestTapBeyondDelay = ::praxle::dsp::fdnOldestTapBeyondDelay;

static_assert (fdnLineCount % positionLanes == 0 && fdnLineCount % 8 == 0,
               "the lines split into whole registers of read positions and of eight lanes");

/** positionLanes reads to resolve: their delays and their lines' limits, ring positions and rings. */
struct ReadLanes
{
    PositionDoubles delay;
    PositionDoubles longest;
    PositionIndices writeIndex;
    PositionIndices mask;
    PositionAddresses data;
};

/** Where positionLanes reads fall: their whole delays, their first read-table rows and their positions
    between the rows. */
struct ReadPositions
{
    PositionInts whole;
    PositionInts row;
    PositionFloats t;
};

/** `delay` held within fdnShortestDelay ... `longest`, lane by lane. */
template<typename Doubles>
inline Doubles heldDelayPiece (Doubles delay, Doubles longest)
{
    const Doubles shortest = Doubles{} + fdnShortestDelay;
    const Doubles held = delay < longest ? delay : longest;
    return delay >= shortest ? held : shortest; // also catches NaN, as the single read does
}

/** The same, a register at a time (GCC leaves a wider select to scalar code). */
template<typename Doubles>
inline Doubles heldDelays (Doubles delay, Doubles longest)
{
    if constexpr (sizeof (Doubles) == sizeof (RegisterDoubles))
        return heldDelayPiece (delay, longest);
    else
    {
        static_assert (sizeof (Doubles) == 2 * sizeof (RegisterDoubles) &&
                           sizeof (Doubles) == 4 * sizeof (double),
                       "four positions split into two registers");
        const auto low = heldDelayPiece (__builtin_shufflevector (delay, delay, 0, 1),
                                         __builtin_shufflevector (longest, longest, 0, 1));
        const auto high = heldDelayPiece (__builtin_shufflevector (delay, delay, 2, 3),
                                          __builtin_shufflevector (longest, longest, 2, 3));
        return __builtin_shufflevector (low, high, 0, 1, 2, 3);
    }
}

// The same double-precision steps as the single read, several reads at a time.
inline ReadPositions readPositions (PositionDoubles delay, PositionDoubles longest)
{
    const PositionDoubles d = heldDelays (delay, longest);
    const PositionWholes whole = __builtin_convertvector(d, PositionWholes);
    const PositionDoubles position = (d - __builtin_convertvector(whole, PositionDoubles)) * fdnRowsPerSample;
    const PositionWholes row = __builtin_convertvector(position, PositionWholes);
    return {
        __builtin_convertvector(whole, PositionInts), __builtin_convertvector(row, PositionInts),
        __builtin_convertvector(position - __builtin_convertvector(row, PositionDoubles), PositionFloats)};
}

/** The ring slots of the oldest taps of reads at whole delays `whole`, the next pushes due at `writeIndex`.
 */
inline PositionIndices oldestSlots (PositionInts whole, PositionIndices writeIndex, PositionIndices mask)
{
    return (writeIndex - (PositionIndices)whole - fdnOldestTapBeyondDelay) & mask;
}

/** Resolves the reads of `lanes` into entries `first` on of `plan`. */
inline void resolveReads (const ReadLanes& lanes, const float* table, ::praxle::dsp::FdnReadPlan& plan,
                          int first)
{
    const ReadPositions at = readPositions (lanes.delay, lanes.longest);
    storeLanes (plan.t + first, at.t);
    const PositionIndices oldest = oldestSlots (at.whole, lanes.writeIndex, lanes.mask);
    storeLanes (plan.samples + first,
                lanes.data + __builtin_convertvector(oldest, PositionAddresses) * sizeof (float));
    storeLanes (plan.row + first,
                reinterpret_cast<unsigned long long> (table) +
                    __builtin_convertvector(at.row, PositionAddresses) * (fdnTaps * sizeof (float)));
}

/** Resolves the reads of every line of `bank`, line k at `delays[k]`, into `plan`. */
inline void planReads (const ::praxle::dsp::FdnLineBank& bank, const double* delays,
                       ::praxle::dsp::FdnReadPlan& plan)
{
    for (int line = 0; line < fdnLineCount; line += positionLanes)
        resolveReads (
            {loadLanes<PositionDoubles> (delays + line), loadLanes<PositionDoubles> (bank.longest + line),
             loadLanes<PositionIndices> (bank.writeIndex + line),
             loadLanes<PositionIndices> (bank.mask + line), loadLanes<PositionAddresses> (bank.data + line)},
            bank.table, plan, line);
}

/** One line's reads over a run, resolved: the ring slot of each read's oldest tap, the offset of its first
    read-table row in the table and its position between the rows. Offsets rather than addresses, because
    the ring and the table are the same for every read of the line. */
struct LineRunPlan
{
    const float* data;
    const float* table;
    alignas (32) unsigned oldest[fdnLineCount];
    alignas (32) unsigned row[fdnLineCount];
    alignas (32) float t[fdnLineCount];
};

/** Plans the reads of `line` over the first `count` samples, rounded up to whole groups of eight. */
inline void planLineRun (const ::praxle::dsp::FdnLineBank& bank, const double* delays, int count, int line,
                         LineRunPlan& plan)
{
    PositionIndices sampleOfLane{};
    for (int lane = 0; lane < positionLanes; ++lane)
        sampleOfLane[lane] = static_cast<unsigned> (lane);
    plan.data = bank.data[line];
    plan.table = bank.table;
    for (int sample = 0; sample < count; sample += positionLanes)
    {
        PositionDoubles delay{}; // every lane is set below
        for (int lane = 0; lane < positionLanes; ++lane)
            delay[lane] = delays[(sample + lane) * fdnLineCount + line];
        const ReadPositions at = readPositions (delay, PositionDoubles{} + bank.longest[line]);
        storeLanes (plan.t + sample, at.t);
        storeLanes (plan.oldest + sample, oldestSlots (at.whole,
                                                       PositionIndices{} + bank.writeIndex[line] +
                                                           static_cast<unsigned> (sample) + sampleOfLane,
                                                       PositionIndices{} + bank.mask[line]));
        storeLanes (plan.row + sample, (PositionIndices)at.row * static_cast<unsigned> (fdnTaps));
    }
}

// Where each read's samples and first row are, for either kind of plan.
inline const float* samplesOf (const ::praxle::dsp::FdnReadPlan& plan, int read)
{
    return plan.samples[read];
}

inline const float* rowOf (const ::praxle::dsp::FdnReadPlan& plan, int read)
{
    return plan.row[read];
}

inline const float* samplesOf (const LineRunPlan& plan, int read)
{
    return plan.data + plan.oldest[read];
}

inline const float* rowOf (const LineRunPlan& plan, int read)
{
    return plan.table + plan.row[read];
}
