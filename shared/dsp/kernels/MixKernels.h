#pragma once

// The mixing of the kernel set: the Hadamard mix of the 32 lines, the output taps' dot products and
// the transposes between rows of samples and rows of lines. For the anonymous namespace of an
// instruction-set unit (see VectorLanes.h); includes only the shared lane helpers.

#include "dsp/kernels/VectorLanes.h"

// One butterfly stage inside a vector: each lane pairs with its partner lane in swapped; the lower
// lane of each pair keeps the sum, the upper one the difference.
inline Vec8 butterfly (Vec8 v, Vec8 swapped, Vec8 sign)
{
    return swapped + sign * v;
}

inline void hadamard32Kernel (float* io, const float* signs)
{
    const Vec8 x0 = load8 (io) * load8 (signs);
    const Vec8 x1 = load8 (io + 8) * load8 (signs + 8);
    const Vec8 x2 = load8 (io + 16) * load8 (signs + 16);
    const Vec8 x3 = load8 (io + 24) * load8 (signs + 24);

    const Vec8 a0 = x0 + x2, a1 = x1 + x3, a2 = x0 - x2, a3 = x1 - x3;
    Vec8 v[4] = {a0 + a1, a0 - a1, a2 + a3, a2 - a3};

    const float normalise = 0.17677669f; // 1 / sqrt(32) keeps the matrix orthonormal
    for (int i = 0; i < 4; ++i)
    {
        v[i] = butterfly (v[i], swapQuads (v[i]), Vec8{1, 1, 1, 1, -1, -1, -1, -1});
        v[i] = butterfly (v[i], swapPairs (v[i]), Vec8{1, 1, -1, -1, 1, 1, -1, -1});
        v[i] = butterfly (v[i], swapNeighbours (v[i]), Vec8{1, -1, 1, -1, 1, -1, 1, -1});
        store8 (io + 8 * i, v[i] * normalise);
    }
}

inline void dotPair32Kernel (const float* x, const float* weightsL, const float* weightsR, float* sums)
{
    Vec8 left{};
    Vec8 right{};
    for (int lane = 0; lane < fdnLineCount; lane += 8)
    {
        const Vec8 v = load8 (x + lane);
        left += load8 (weightsL + lane) * v;
        right += load8 (weightsR + lane) * v;
    }
    sums[0] = sumLanes (left);
    sums[1] = sumLanes (right);
}

/** Transposes an 8 x 8 block in eight-lane shuffles, as AVX has them: row i of `rows` (eight floats apart by
    `rowStride`) becomes column i of the rows written to `columns` (`columnStride` apart). */
inline void transpose8x8InEights (const float* rows, int rowStride, float* columns, int columnStride)
{
    Vec8 r[8];
    for (int i = 0; i < 8; ++i)
        r[i] = load8 (rows + i * rowStride);
    Vec8 a[8];
    for (int i = 0; i < 8; i += 2)
    {
        a[i] = PRAXLE_SHUFFLE8 (r[i], r[i + 1], 0, 8, 1, 9, 4, 12, 5, 13);
        a[i + 1] = PRAXLE_SHUFFLE8 (r[i], r[i + 1], 2, 10, 3, 11, 6, 14, 7, 15);
    }
    Vec8 b[8];
    for (int i = 0; i < 8; i += 4)
        for (int half = 0; half < 2; ++half)
        {
            b[i + 2 * half] = PRAXLE_SHUFFLE8 (a[i + half], a[i + 2 + half], 0, 1, 8, 9, 4, 5, 12, 13);
            b[i + 2 * half + 1] = PRAXLE_SHUFFLE8 (a[i + half], a[i + 2 + half], 2, 3, 10, 11, 6, 7, 14, 15);
        }
    for (int i = 0; i < 4; ++i)
    {
        store8 (columns + i * columnStride, PRAXLE_SHUFFLE8 (b[i], b[i + 4], 0, 1, 2, 3, 8, 9, 10, 11));
        store8 (columns + (i + 4) * columnStride,
                PRAXLE_SHUFFLE8 (b[i], b[i + 4], 4, 5, 6, 7, 12, 13, 14, 15));
    }
}

using Vec4 = float __attribute__ ((vector_size (16)));

/** Transposes a 4 x 4 block: row i of `rows` becomes column i of the rows written to `columns`. */
inline void transpose4x4 (const float* rows, int rowStride, float* columns, int columnStride)
{
    const Vec4 r0 = loadLanes<Vec4> (rows);
    const Vec4 r1 = loadLanes<Vec4> (rows + rowStride);
    const Vec4 r2 = loadLanes<Vec4> (rows + 2 * rowStride);
    const Vec4 r3 = loadLanes<Vec4> (rows + 3 * rowStride);
    const Vec4 low01 = __builtin_shufflevector (r0, r1, 0, 4, 1, 5);
    const Vec4 low23 = __builtin_shufflevector (r2, r3, 0, 4, 1, 5);
    const Vec4 high01 = __builtin_shufflevector (r0, r1, 2, 6, 3, 7);
    const Vec4 high23 = __builtin_shufflevector (r2, r3, 2, 6, 3, 7);
    storeLanes (columns, __builtin_shufflevector (low01, low23, 0, 1, 4, 5));
    storeLanes (columns + columnStride, __builtin_shufflevector (low01, low23, 2, 3, 6, 7));
    storeLanes (columns + 2 * columnStride, __builtin_shufflevector (high01, high23, 0, 1, 4, 5));
    storeLanes (columns + 3 * columnStride, __builtin_shufflevector (high01, high23, 2, 3, 6, 7));
}

// Without AVX the eight-lane shuffles would be lowered to single-float moves, so an 8 x 8 block goes as four
// 4 x 4 ones in the registers SSE2 has.
inline void transpose8x8InFours (const float* rows, int rowStride, float* columns, int columnStride)
{
    for (int row = 0; row < 8; row += 4)
        for (int column = 0; column < 8; column += 4)
            transpose4x4 (rows + row * rowStride + column, rowStride, columns + column * columnStride + row,
                          columnStride);
}

inline void transpose8x8 (const float* rows, int rowStride, float* columns, int columnStride)
{
    if constexpr (registerFloats >= 8)
        transpose8x8InEights (rows, rowStride, columns, columnStride);
    else
        transpose8x8InFours (rows, rowStride, columns, columnStride);
}

inline void linesFromSamplesKernel (const float* samples, int count, float* lines)
{
    for (int first = 0; first < count; first += 8)
        for (int lane = 0; lane < fdnLineCount; lane += 8)
            transpose8x8 (samples + first * fdnLineCount + lane, fdnLineCount,
                          lines + lane * fdnLineCount + first, fdnLineCount);
}
