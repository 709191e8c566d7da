#pragma once

// One band-limited read's taps against its two neighbouring rows of the read table, in blocks of
// sixteen taps. For the anonymous namespace of an instruction-set unit (see VectorLanes.h); includes
// only the shared lane helpers.

#include "dsp/kernels/VectorLanes.h"

// The taps of a read go in blocks of 16: one register with AVX-512, two with AVX2 (so two chains of
// multiply-adds run side by side), four with SSE2.
using TapBlock = float __attribute__ ((vector_size (64)));

static_assert (fdnTaps % (sizeof (TapBlock) / sizeof (float)) == 0, "a read is a whole number of tap blocks");
static_assert (fdnTaps * sizeof (float) % 64 == 0, "every row of the read table starts on a cache line");

inline Vec8 foldToEight (TapBlock v)
{
    return Vec8{v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]} +
           Vec8{v[8], v[9], v[10], v[11], v[12], v[13], v[14], v[15]};
}

/** Lane sums of one read against two neighbouring read-table rows, still spread over eight lanes. */
struct RowProducts
{
    Vec8 fromRow;
    Vec8 fromNext;
};

/** A row of the read table, which starts on a cache line. SSE2 multiplies by taps straight from memory only
    when the compiler knows they are aligned; the VEX encodings need no such promise, and with it GCC
    schedules the AVX2 reads worse. */
inline const float* tableRow (const float* row)
{
    if constexpr (registerFloats >= 8)
        return row;
    else
        return static_cast<const float*> (__builtin_assume_aligned (row, 64));
}

/** A block of a read's window, kept in a register for both rows. With AVX-512 GCC otherwise picks a
    multiply-add that overwrites the window and loads the block again for the second row: an extra load of a
    block that mostly straddles two cache lines, on the loads the reads are bound by. */
inline TapBlock heldWindow (TapBlock taps)
{
#ifdef __AVX512F__
    asm("" : "+v"(taps));
#endif
    return taps;
}

/** The products of one read against two neighbouring read-table rows, summed over its tap blocks. */
struct BlockProducts
{
    TapBlock fromRow;
    TapBlock fromNext;
};

// The read is linear in the table's taps, so the two neighbouring rows are applied separately and their
// results interpolated once the lanes are summed: two multiply-adds per block of taps.
inline BlockProducts blockProducts (const float* samples, const float* firstRow)
{
    constexpr int width = sizeof (TapBlock) / sizeof (float);
    const float* row = tableRow (firstRow);
    const float* next = row + fdnTaps;
    TapBlock fromRow{};
    TapBlock fromNext{};
    int block = 0;
    if constexpr (! fusedMultiplyAdd)
    {
        // Without fused multiply-adds, adding to zero would be an instruction of its own, so the sums start
        // from the first block's products (the same sums). With them the zero costs nothing, and starting
        // from a product would let the compiler fuse it into the next block's sum and round differently.
        const TapBlock taps = loadLanes<TapBlock> (samples);
        fromRow = loadLanes<TapBlock> (row) * taps;
        fromNext = loadLanes<TapBlock> (next) * taps;
        block = width;
    }
    for (; block < fdnTaps; block += width)
    {
        const TapBlock taps = heldWindow (loadLanes<TapBlock> (samples + block));
        fromRow += loadLanes<TapBlock> (row + block) * taps;
        fromNext += loadLanes<TapBlock> (next + block) * taps;
    }
    return {fromRow, fromNext};
}

inline RowProducts rowProducts (const float* samples, const float* firstRow)
{
    const BlockProducts products = blockProducts (samples, firstRow);
    return {foldToEight (products.fromRow), foldToEight (products.fromNext)};
}
