// Kernel bodies in portable GCC vector code. Each instruction-set translation unit includes this
// file inside its own anonymous namespace, so no symbol compiled for a wider ISA can be picked by
// the linker for a caller on an older CPU. Includes nothing on purpose.

using Vec8 = float __attribute__ ((vector_size (32)));
using Lanes8 = int __attribute__ ((vector_size (32)));
using Bits8 = unsigned __attribute__ ((vector_size (32)));
using Double8 = double __attribute__ ((vector_size (64)));
using Vec32 = float __attribute__ ((vector_size (128)));

#include "dsp/LoopFilterSections.h"

// Lane shuffles with constant lane numbers, in each compiler's spelling: lane i of the result
// is lane n_i of a followed by b.
#if defined(__clang__)
#define PRAXLE_SHUFFLE8(a, b, ...) __builtin_shufflevector (a, b, __VA_ARGS__)
#else
#define PRAXLE_SHUFFLE8(a, b, ...) __builtin_shuffle (a, b, Lanes8{__VA_ARGS__})
#endif

inline Vec8 swapQuads (Vec8 v)
{
    return PRAXLE_SHUFFLE8 (v, v, 4, 5, 6, 7, 0, 1, 2, 3);
}

inline Vec8 swapPairs (Vec8 v)
{
    return PRAXLE_SHUFFLE8 (v, v, 2, 3, 0, 1, 6, 7, 4, 5);
}

inline Vec8 swapNeighbours (Vec8 v)
{
    return PRAXLE_SHUFFLE8 (v, v, 1, 0, 3, 2, 5, 4, 7, 6);
}

template<typename V>
inline V loadLanes (const void* p)
{
    V v;
    __builtin_memcpy (&v, p, sizeof v);
    return v;
}

template<typename V>
inline void storeLanes (void* p, V v)
{
    __builtin_memcpy (p, &v, sizeof v);
}

inline Vec8 load8 (const float* p)
{
    Vec8 v;
    __builtin_memcpy (&v, p, sizeof v);
    return v;
}

inline void store8 (float* p, Vec8 v)
{
    __builtin_memcpy (p, &v, sizeof v);
}

inline float sumLanes (Vec8 v)
{
    v += swapQuads (v);
    v += swapPairs (v);
    v += swapNeighbours (v);
    return v[0];
}

// The taps of a read go in blocks of 16: one register with AVX-512, two with AVX2 (so two chains of
// multiply-adds run side by side), four with SSE2. The read positions are computed in as many double
// lanes as one register holds.
using TapBlock = float __attribute__ ((vector_size (64)));

inline Vec8 foldToEight (TapBlock v)
{
    return Vec8{v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]} +
           Vec8{v[8], v[9], v[10], v[11], v[12], v[13], v[14], v[15]};
}

#ifdef __AVX512F__
constexpr int positionLanes = 8;
#else
constexpr int positionLanes = 4;
#endif

using PositionDoubles = double __attribute__ ((vector_size (8 * positionLanes)));
using PositionInts = int __attribute__ ((vector_size (4 * positionLanes)));
using PositionIndices = unsigned __attribute__ ((vector_size (4 * positionLanes)));
using PositionFloats = float __attribute__ ((vector_size (4 * positionLanes)));
using PositionAddresses = unsigned long long __attribute__ ((vector_size (8 * positionLanes)));

// The read's geometry comes from FdnGeometry.h, included by SimdKernels.h before this file.
constexpr int fdnTaps = ::praxle::dsp::fdnReadTaps;
constexpr double fdnRowsPerSample = ::praxle::dsp::fdnFractionSteps;
constexpr double fdnShortestDelay = ::praxle::dsp::fdnShortestDelaySamples;
constexpr unsigned fdnOldestTapBeyondDelay = ::praxle::dsp::fdnOldestTapBeyondDelay;
using ::praxle::dsp::fdnLineCount;

static_assert (fdnTaps % (sizeof (TapBlock) / sizeof (float)) == 0, "a read is a whole number of tap blocks");
static_assert (fdnLineCount % positionLanes == 0 && fdnLineCount % 8 == 0,
               "the lines split into whole registers of read positions and of eight lanes");
static_assert (sizeof (Vec32) / sizeof (float) == fdnLineCount, "one wide vector carries every line");

/** Lane sums of one read against two neighbouring kernel rows, still spread over eight lanes. */
struct RowProducts
{
    Vec8 fromRow;
    Vec8 fromNext;
};

// The read is linear in the kernel, so the two neighbouring rows are applied separately and their
// results interpolated once the lanes are summed: two multiply-adds per block of taps.
inline RowProducts rowProducts (const float* samples, const float* row)
{
    constexpr int width = sizeof (TapBlock) / sizeof (float);
    const float* next = row + fdnTaps;
    TapBlock fromRow{};
    TapBlock fromNext{};
    for (int block = 0; block < fdnTaps; block += width)
    {
        const TapBlock taps = loadLanes<TapBlock> (samples + block);
        fromRow += loadLanes<TapBlock> (row + block) * taps;
        fromNext += loadLanes<TapBlock> (next + block) * taps;
    }
    return {foldToEight (fromRow), foldToEight (fromNext)};
}

inline float fdnReadKernel (const ::praxle::dsp::FdnTapSet& set)
{
    const RowProducts products = rowProducts (set.samples, set.row);
    return sumLanes (products.fromRow + set.t * (products.fromNext - products.fromRow));
}

// Pairwise sums of neighbouring lanes within each 128-bit half, a's pairs before b's (like hadd).
inline Vec8 addPairs (Vec8 a, Vec8 b)
{
    return PRAXLE_SHUFFLE8 (a, b, 0, 2, 8, 10, 4, 6, 12, 14) +
           PRAXLE_SHUFFLE8 (a, b, 1, 3, 9, 11, 5, 7, 13, 15);
}

/** Lane j of the result is the sum of the eight lanes of v[j]. */
inline Vec8 sumEach (const Vec8* v)
{
    const Vec8 first = addPairs (addPairs (v[0], v[1]), addPairs (v[2], v[3]));
    const Vec8 second = addPairs (addPairs (v[4], v[5]), addPairs (v[6], v[7]));
    return PRAXLE_SHUFFLE8 (first, second, 0, 1, 2, 3, 8, 9, 10, 11) +
           PRAXLE_SHUFFLE8 (first, second, 4, 5, 6, 7, 12, 13, 14, 15);
}

/** positionLanes reads to resolve: their delays and their lines' limits, ring positions and rings. */
struct ReadLanes
{
    PositionDoubles delay;
    PositionDoubles longest;
    PositionIndices writeIndex;
    PositionIndices mask;
    PositionAddresses data;
};

// The same double-precision steps as the single read, several reads at a time, into entries `first` on.
inline void resolveReads (const ReadLanes& lanes, const float* table, ::praxle::dsp::FdnReadPlan& plan,
                          int first)
{
    const PositionDoubles shortest = PositionDoubles{} + fdnShortestDelay;
    PositionDoubles d = lanes.delay < lanes.longest ? lanes.delay : lanes.longest;
    d = lanes.delay >= shortest ? d : shortest; // also catches NaN, as the single read does
    const PositionInts whole = __builtin_convertvector(d, PositionInts);
    const PositionDoubles position = (d - __builtin_convertvector(whole, PositionDoubles)) * fdnRowsPerSample;
    const PositionInts row = __builtin_convertvector(position, PositionInts);
    storeLanes (
        plan.t + first,
        __builtin_convertvector(position - __builtin_convertvector(row, PositionDoubles), PositionFloats));

    const PositionIndices oldest =
        (lanes.writeIndex - (PositionIndices)whole - fdnOldestTapBeyondDelay) & lanes.mask;
    storeLanes (plan.samples + first,
                lanes.data + __builtin_convertvector(oldest, PositionAddresses) * sizeof (float));
    storeLanes (plan.row + first,
                reinterpret_cast<unsigned long long> (table) +
                    __builtin_convertvector(row, PositionAddresses) * (fdnTaps * sizeof (float)));
}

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

/** The reads of `plan` from entry 0 on, in `groups` groups of eight, into `out`. */
inline void readPlannedGroups (const ::praxle::dsp::FdnReadPlan& plan, int groups, float* out)
{
    for (int group = 0; group < 8 * groups; group += 8)
    {
        Vec8 fromRow[8];
        Vec8 fromNext[8];
        for (int j = 0; j < 8; ++j)
        {
            const RowProducts products = rowProducts (plan.samples[group + j], plan.row[group + j]);
            fromRow[j] = products.fromRow;
            fromNext[j] = products.fromNext;
        }
        const Vec8 a = sumEach (fromRow);
        store8 (out + group, a + load8 (plan.t + group) * (sumEach (fromNext) - a));
    }
}

inline void readPlanned32Kernel (const ::praxle::dsp::FdnReadPlan& plan, float* out)
{
    readPlannedGroups (plan, fdnLineCount / 8, out);
}

inline void readLines32Kernel (const ::praxle::dsp::FdnLineBank& bank, const double* delays, float* out)
{
    ::praxle::dsp::FdnReadPlan plan;
    planReads (bank, delays, plan);
    readPlanned32Kernel (plan, out);
}

// One line at a time, so that a line's window and kernel rows are still in L1 when its next sample reads
// them; the reads of a sample across the lines would have evicted them. Each read is computed exactly as
// readLines32 computes it.
inline void readLineRunsKernel (const ::praxle::dsp::FdnLineBank& bank, const double* delays, int count,
                                float* out)
{
    PositionIndices sampleOfLane{};
    for (int lane = 0; lane < positionLanes; ++lane)
        sampleOfLane[lane] = static_cast<unsigned> (lane);
    const int groups = (count + 7) / 8;
    ::praxle::dsp::FdnReadPlan plan;
    for (int line = 0; line < fdnLineCount; ++line)
    {
        for (int sample = 0; sample < 8 * groups; sample += positionLanes)
        {
            PositionDoubles delay;
            for (int lane = 0; lane < positionLanes; ++lane)
                delay[lane] = delays[(sample + lane) * fdnLineCount + line];
            resolveReads (
                {delay, PositionDoubles{} + bank.longest[line],
                 PositionIndices{} + bank.writeIndex[line] + static_cast<unsigned> (sample) + sampleOfLane,
                 PositionIndices{} + bank.mask[line],
                 PositionAddresses{} + reinterpret_cast<unsigned long long> (bank.data[line])},
                bank.table, plan, sample);
        }
        readPlannedGroups (plan, groups, out + line * fdnLineCount);
    }
}

inline void loopFilters32Kernel (float* io, const float* coefficients, float* state)
{
    // All the lanes as one wide vector: the compiler splits it into register-sized parts and
    // interleaves them, so the four independent groups hide each other's latency.
    const praxle::dsp::LoopFilterCoefficients<Vec32> k{loadLanes<Vec32> (coefficients),
                                                       loadLanes<Vec32> (coefficients + fdnLineCount),
                                                       loadLanes<Vec32> (coefficients + 2 * fdnLineCount),
                                                       loadLanes<Vec32> (coefficients + 3 * fdnLineCount),
                                                       loadLanes<Vec32> (coefficients + 4 * fdnLineCount),
                                                       loadLanes<Vec32> (coefficients + 5 * fdnLineCount),
                                                       loadLanes<Vec32> (coefficients + 6 * fdnLineCount)};
    Vec32 lanes[8];
    for (int i = 0; i < 8; ++i)
        lanes[i] = loadLanes<Vec32> (state + fdnLineCount * i);
    storeLanes (io, praxle::dsp::runLoopFilterSections (loadLanes<Vec32> (io), k, lanes));
    for (int i = 0; i < 8; ++i)
        storeLanes (state + fdnLineCount * i, lanes[i]);
}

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

/** Transposes an 8 x 8 block: row i of `rows` (eight floats apart by `rowStride`) becomes column i of
    the rows written to `columns` (`columnStride` apart). */
inline void transpose8x8 (const float* rows, int rowStride, float* columns, int columnStride)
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

inline void linesFromSamplesKernel (const float* samples, int count, float* lines)
{
    for (int first = 0; first < count; first += 8)
        for (int lane = 0; lane < fdnLineCount; lane += 8)
            transpose8x8 (samples + first * fdnLineCount + lane, fdnLineCount,
                          lines + lane * fdnLineCount + first, fdnLineCount);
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

inline void modulate32Kernel (::praxle::dsp::LineModulators& mods, double depth, const float* base,
                              double* delays)
{
    const Double8 limit = Double8{} + mods.maxStep;
    for (int offset = 0; offset < fdnLineCount; offset += 8)
    {
        // 32-bit xorshift, then the top 24 bits as a uniform number on 0..1.
        Bits8 rng = loadLanes<Bits8> (mods.rng + offset);
        rng ^= rng << 13;
        rng ^= rng >> 17;
        rng ^= rng << 5;
        storeLanes (mods.rng + offset, rng);
        const Vec8 uniform = __builtin_convertvector((Lanes8)(rng >> 8), Vec8) * 5.9604645e-8f;

        Vec8 noise = load8 (mods.noise + offset);
        noise += load8 (mods.noiseCoef + offset) * (2.0f * uniform - 1.0f - noise);
        store8 (mods.noise + offset, noise);
        const Double8 wanted = __builtin_convertvector(load8 (mods.noiseNorm + offset) * noise, Double8);
        const Double8 bases = __builtin_convertvector(load8 (base + offset), Double8);

        Double8 lineOffset = loadLanes<Double8> (mods.offset + offset);
        Double8 step = wanted * depth - lineOffset;
        step = step > limit ? limit : step;
        step = step < -limit ? -limit : step;
        lineOffset += step;
        storeLanes (mods.offset + offset, lineOffset);
        storeLanes (delays + offset, bases + lineOffset);
    }
}

/** This unit's kernels under the name of its instruction set: the one list of what a kernel table holds,
    in SimdKernels' order. */
constexpr ::praxle::dsp::SimdKernels kernelTableNamed (const char* instructionSet)
{
    return {instructionSet,         fdnReadKernel,       readLines32Kernel, readLineRunsKernel,
            readPlanned32Kernel,    loopFilters32Kernel, hadamard32Kernel,  dotPair32Kernel,
            linesFromSamplesKernel, modulate32Kernel};
}
