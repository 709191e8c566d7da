#pragma once

// The lane sums of planned reads, eight reads at a time, in each register width's own shuffles: sixteen
// lanes with AVX-512, eight otherwise. Both orders of additions are the same, so every set sums a read
// alike. For the anonymous namespace of an instruction-set unit (see VectorLanes.h); includes only the
// tap products and the plans.

#include "dsp/kernels/ReadPlanning.h"
#include "dsp/kernels/ReadTaps.h"

// Sixteen lanes (AVX-512): lane i of a read's eight is p_i + p_(i+8), then neighbours, then pairs of
// neighbours, then halves.

/** One read's products against both rows folded to eight lanes each: the row's in the lower half, the next
    row's in the upper. */
inline TapBlock foldedRows (const BlockProducts& p)
{
    return __builtin_shufflevector (p.fromRow, p.fromNext, 0, 1, 2, 3, 4, 5, 6, 7, 16, 17, 18, 19, 20, 21, 22,
                                    23) +
           __builtin_shufflevector (p.fromRow, p.fromNext, 8, 9, 10, 11, 12, 13, 14, 15, 24, 25, 26, 27, 28,
                                    29, 30, 31);
}

/** Within each 128-bit chunk, the sums of a's neighbouring lanes, then of b's (addPairs, sixteen lanes). */
inline TapBlock addChunkPairs (TapBlock a, TapBlock b)
{
    return __builtin_shufflevector (a, b, 0, 2, 16, 18, 4, 6, 20, 22, 8, 10, 24, 26, 12, 14, 28, 30) +
           __builtin_shufflevector (a, b, 1, 3, 17, 19, 5, 7, 21, 23, 9, 11, 25, 27, 13, 15, 29, 31);
}

/** Reads `first` ... `first` + 3 of `plan`, each row's sum down to two lanes: chunk 0 holds the four rows'
    first halves, chunk 1 their second halves, chunks 2 and 3 the same of the next rows. */
template<typename Plan>
inline TapBlock quadSums16 (const Plan& plan, int first)
{
    const auto folded = [&plan, first] (int j)
    { return foldedRows (blockProducts (samplesOf (plan, first + j), rowOf (plan, first + j))); };
    const TapBlock low = addChunkPairs (folded (0), folded (1));
    return addChunkPairs (low, addChunkPairs (folded (2), folded (3)));
}

/** The reads of `plan` from entry 0 on, in `groups` groups of eight, into `out`, sixteen lanes at a time. */
template<typename Plan>
inline void readPlannedGroups16 (const Plan& plan, int groups, float* out)
{
    for (int group = 0; group < 8 * groups; group += 8)
    {
        const TapBlock low = quadSums16 (plan, group);
        const TapBlock high = quadSums16 (plan, group + 4);
        const TapBlock sums =
            __builtin_shufflevector (low, high, 0, 1, 2, 3, 16, 17, 18, 19, 8, 9, 10, 11, 24, 25, 26, 27) +
            __builtin_shufflevector (low, high, 4, 5, 6, 7, 20, 21, 22, 23, 12, 13, 14, 15, 28, 29, 30, 31);
        const Vec8 a = __builtin_shufflevector (sums, sums, 0, 1, 2, 3, 4, 5, 6, 7);
        const Vec8 next = __builtin_shufflevector (sums, sums, 8, 9, 10, 11, 12, 13, 14, 15);
        store8 (out + group, a + load8 (plan.t + group) * (next - a));
    }
}

// Eight lanes (AVX2, SSE2).

// Pairwise sums of neighbouring lanes within each 128-bit half, a's pairs before b's (like hadd).
inline Vec8 addPairs (Vec8 a, Vec8 b)
{
    return PRAXLE_SHUFFLE8 (a, b, 0, 2, 8, 10, 4, 6, 12, 14) +
           PRAXLE_SHUFFLE8 (a, b, 1, 3, 9, 11, 5, 7, 13, 15);
}

/** The sums of eight reads, each of whose products is down to one lane per 128-bit half: lane j of both
    halves of `a` holds part of read j, of `b` part of read 4 + j. */
inline Vec8 joinHalves (Vec8 a, Vec8 b)
{
    return PRAXLE_SHUFFLE8 (a, b, 0, 1, 2, 3, 8, 9, 10, 11) +
           PRAXLE_SHUFFLE8 (a, b, 4, 5, 6, 7, 12, 13, 14, 15);
}

/** The products of reads `first` and `first` + 1 of `plan` with the neighbouring lanes of each summed. */
template<typename Plan>
inline RowProducts pairProducts (const Plan& plan, int first)
{
    const RowProducts a = rowProducts (samplesOf (plan, first), rowOf (plan, first));
    const RowProducts b = rowProducts (samplesOf (plan, first + 1), rowOf (plan, first + 1));
    return {addPairs (a.fromRow, b.fromRow), addPairs (a.fromNext, b.fromNext)};
}

/** The products of reads `first` ... `first` + 3 of `plan`, each summed down to two lanes. */
template<typename Plan>
inline RowProducts quadProducts (const Plan& plan, int first)
{
    const RowProducts a = pairProducts (plan, first);
    const RowProducts b = pairProducts (plan, first + 2);
    return {addPairs (a.fromRow, b.fromRow), addPairs (a.fromNext, b.fromNext)};
}

/** The reads of `plan` from entry 0 on, in `groups` groups of eight, into `out`, eight lanes at a time. The
    lanes of each read are summed as soon as its neighbour's products are ready, so that few partial sums
    wait in registers. */
template<typename Plan>
inline void readPlannedGroups8 (const Plan& plan, int groups, float* out)
{
    for (int group = 0; group < 8 * groups; group += 8)
    {
        const RowProducts low = quadProducts (plan, group);
        const RowProducts high = quadProducts (plan, group + 4);
        const Vec8 a = joinHalves (low.fromRow, high.fromRow);
        store8 (out + group, a + load8 (plan.t + group) * (joinHalves (low.fromNext, high.fromNext) - a));
    }
}

/** The reads of `plan` from entry 0 on, in `groups` groups of eight, into `out`, as wide as a register. */
template<typename Plan>
inline void readPlannedGroups (const Plan& plan, int groups, float* out)
{
    if constexpr (registerFloats == 16)
        readPlannedGroups16 (plan, groups, out);
    else
        readPlannedGroups8 (plan, groups, out);
}
