// Kernel bodies in portable GCC vector code. Each instruction-set translation unit includes this
// file inside its own anonymous namespace, so no symbol compiled for a wider ISA can be picked by
// the linker for a caller on an older CPU. Includes nothing on purpose.

using Vec8 = float __attribute__ ((vector_size (32)));
using Lanes8 = int __attribute__ ((vector_size (32)));
using Bits8 = unsigned __attribute__ ((vector_size (32)));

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

#ifdef __FMA__
constexpr bool fusedMultiplyAdd = true;
#else
constexpr bool fusedMultiplyAdd = false;
#endif

#ifdef __AVX512F__
constexpr int positionLanes = 8;
#else
constexpr int positionLanes = 4;
#endif

// GCC leaves a select (a ? b : c) of double vectors wider than a register to scalar code, so the clamps
// of delays and offsets run in register-wide pieces.
#if defined(__AVX512F__)
constexpr int registerDoubleLanes = 8;
#elif defined(__AVX__)
constexpr int registerDoubleLanes = 4;
#else
constexpr int registerDoubleLanes = 2;
#endif
using RegisterDoubles = double __attribute__ ((vector_size (8 * registerDoubleLanes)));
using RegisterFloats = float __attribute__ ((vector_size (4 * registerDoubleLanes)));

/** A register's worth of floats at `p`, widened to doubles. GCC widens eight floats in two halves and joins
    them; AVX-512 does it in one instruction, which its unit includes the intrinsics for. */
inline RegisterDoubles widened (const float* p)
{
#ifdef __AVX512F__
    return (RegisterDoubles)_mm512_maskz_cvtps_pd (0xff, _mm256_loadu_ps (p));
#else
    return __builtin_convertvector(loadLanes<RegisterFloats> (p), RegisterDoubles);
#endif
}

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

// The read's geometry comes from FdnGeometry.h, included by SimdKernels.h before this file.
constexpr int fdnTaps = ::praxle::dsp::fdnReadTaps;
constexpr double fdnRowsPerSample = ::praxle::dsp::fdnFractionSteps;
constexpr double fdnShortestDelay = ::praxle::dsp::fdnShortestDelaySamples;
constexpr unsigned fdnOldestTapBeyondDelay = ::praxle::dsp::fdnOldestTapBeyondDelay;
using ::praxle::dsp::fdnLineCount;

static_assert (fdnTaps % (sizeof (TapBlock) / sizeof (float)) == 0, "a read is a whole number of tap blocks");
static_assert (fdnLineCount % positionLanes == 0 && fdnLineCount % 8 == 0,
               "the lines split into whole registers of read positions and of eight lanes");

/** Lane sums of one read against two neighbouring kernel rows, still spread over eight lanes. */
struct RowProducts
{
    Vec8 fromRow;
    Vec8 fromNext;
};

static_assert (fdnTaps * sizeof (float) % 64 == 0, "every row of the read table starts on a cache line");

/** A row of the read table, which starts on a cache line. SSE2 multiplies by taps straight from memory only
    when the compiler knows they are aligned; the VEX encodings need no such promise, and with it GCC
    schedules the AVX2 reads worse. */
inline const float* tableRow (const float* row)
{
#ifdef __AVX__
    return row;
#else
    return static_cast<const float*> (__builtin_assume_aligned (row, 64));
#endif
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

/** The products of one read against two neighbouring kernel rows, summed over its tap blocks. */
struct BlockProducts
{
    TapBlock fromRow;
    TapBlock fromNext;
};

// The read is linear in the kernel, so the two neighbouring rows are applied separately and their
// results interpolated once the lanes are summed: two multiply-adds per block of taps.
inline BlockProducts blockProducts (const float* samples, const float* kernelRow)
{
    constexpr int width = sizeof (TapBlock) / sizeof (float);
    const float* row = tableRow (kernelRow);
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

inline RowProducts rowProducts (const float* samples, const float* kernelRow)
{
    const BlockProducts products = blockProducts (samples, kernelRow);
    return {foldToEight (products.fromRow), foldToEight (products.fromNext)};
}

inline float fdnReadKernel (const ::praxle::dsp::FdnTapSet& set)
{
    const RowProducts products = rowProducts (set.samples, set.row);
    return sumLanes (products.fromRow + set.t * (products.fromNext - products.fromRow));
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

/** Where positionLanes reads fall: their whole delays, their first kernel rows and their positions between
    the rows. */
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
    kernel row in the table and its position between the rows. Offsets rather than addresses, because the
    ring and the table are the same for every read of the line. */
struct LineRunPlan
{
    const float* data;
    const float* table;
    alignas (32) unsigned oldest[fdnLineCount];
    alignas (32) unsigned row[fdnLineCount];
    alignas (32) float t[fdnLineCount];
};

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

#ifdef __AVX512F__
// With AVX-512 the lane sums of eight reads go sixteen lanes at a time, in the same order of additions as
// below: lane i of a read's eight is p_i + p_(i+8), then neighbours, then pairs of neighbours, then halves.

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
inline TapBlock quadProducts (const Plan& plan, int first)
{
    const auto folded = [&plan, first] (int j)
    { return foldedRows (blockProducts (samplesOf (plan, first + j), rowOf (plan, first + j))); };
    const TapBlock low = addChunkPairs (folded (0), folded (1));
    return addChunkPairs (low, addChunkPairs (folded (2), folded (3)));
}

/** The reads of `plan` from entry 0 on, in `groups` groups of eight, into `out`. */
template<typename Plan>
inline void readPlannedGroups (const Plan& plan, int groups, float* out)
{
    for (int group = 0; group < 8 * groups; group += 8)
    {
        const TapBlock low = quadProducts (plan, group);
        const TapBlock high = quadProducts (plan, group + 4);
        const TapBlock sums =
            __builtin_shufflevector (low, high, 0, 1, 2, 3, 16, 17, 18, 19, 8, 9, 10, 11, 24, 25, 26, 27) +
            __builtin_shufflevector (low, high, 4, 5, 6, 7, 20, 21, 22, 23, 12, 13, 14, 15, 28, 29, 30, 31);
        const Vec8 a = __builtin_shufflevector (sums, sums, 0, 1, 2, 3, 4, 5, 6, 7);
        const Vec8 next = __builtin_shufflevector (sums, sums, 8, 9, 10, 11, 12, 13, 14, 15);
        store8 (out + group, a + load8 (plan.t + group) * (next - a));
    }
}
#else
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

/** The reads of `plan` from entry 0 on, in `groups` groups of eight, into `out`. The lanes of each read are
    summed as soon as its neighbour's products are ready, so that few partial sums wait in registers. */
template<typename Plan>
inline void readPlannedGroups (const Plan& plan, int groups, float* out)
{
    for (int group = 0; group < 8 * groups; group += 8)
    {
        const RowProducts low = quadProducts (plan, group);
        const RowProducts high = quadProducts (plan, group + 4);
        const Vec8 a = joinHalves (low.fromRow, high.fromRow);
        store8 (out + group, a + load8 (plan.t + group) * (joinHalves (low.fromNext, high.fromNext) - a));
    }
}
#endif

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
        PositionDoubles delay;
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

// One line at a time, so that a line's window and kernel rows are still in L1 when its next sample reads
// them; the reads of a sample across the lines would have evicted them. Each read is computed exactly as
// readLines32 computes it.
inline void readLineRunsKernel (const ::praxle::dsp::FdnLineBank& bank, const double* delays, int count,
                                float* out)
{
    const int groups = (count + 7) / 8;
    // Each line's reads are planned while the line before is read, so that they never wait on the stores
    // of their own plan.
    LineRunPlan plans[2];
    planLineRun (bank, delays, 8 * groups, 0, plans[0]);
    for (int line = 0; line < fdnLineCount; ++line)
    {
        if (line + 1 < fdnLineCount)
            planLineRun (bank, delays, 8 * groups, line + 1, plans[(line + 1) % 2]);
        readPlannedGroups (plans[line % 2], groups, out + line * fdnLineCount);
    }
}

// The loop filters take a register of lanes at a time with AVX-512, sixteen: a group's 7 coefficients and 8
// states then fill 15 of its 32 registers. The other sets take eight lanes, as the rest of the kernels.
#ifdef __AVX512F__
constexpr int filterLanes = 16;
#else
constexpr int filterLanes = 8;
#endif
using FilterLanes = float __attribute__ ((vector_size (4 * filterLanes)));

inline void loopFilters32Kernel (float* rows, int count, const float* coefficients, float* state)
{
    // A group of lanes at a time through the whole run, so that its coefficients and states stay in
    // registers; the groups are independent, so the processor overlaps their chains through the sections.
    for (int lane = 0; lane < fdnLineCount; lane += filterLanes)
    {
        const auto row = [lane] (const float* rows, int i)
        { return loadLanes<FilterLanes> (rows + fdnLineCount * i + lane); };
        const praxle::dsp::LoopFilterCoefficients<FilterLanes> k{
            row (coefficients, 0), row (coefficients, 1), row (coefficients, 2), row (coefficients, 3),
            row (coefficients, 4), row (coefficients, 5), row (coefficients, 6)};
        FilterLanes lanes[8];
        for (int i = 0; i < 8; ++i)
            lanes[i] = row (state, i);
        for (int sample = 0; sample < count; ++sample)
        {
            float* io = rows + fdnLineCount * sample + lane;
            storeLanes (io, praxle::dsp::runLoopFilterSections (loadLanes<FilterLanes> (io), k, lanes));
        }
        for (int i = 0; i < 8; ++i)
            storeLanes (state + fdnLineCount * i + lane, lanes[i]);
    }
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

#ifdef __AVX__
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
#else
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
inline void transpose8x8 (const float* rows, int rowStride, float* columns, int columnStride)
{
    for (int row = 0; row < 8; row += 4)
        for (int column = 0; column < 8; column += 4)
            transpose4x4 (rows + row * rowStride + column, rowStride, columns + column * columnStride + row,
                          columnStride);
}
#endif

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

/** Offsets of registerDoubleLanes lines moved toward depth times `wanted`, by at most `limit`. */
inline RegisterDoubles movedOffsets (RegisterDoubles lineOffset, const float* wanted, double depth,
                                     RegisterDoubles limit)
{
    RegisterDoubles step = widened (wanted) * depth - lineOffset;
    step = step > limit ? limit : step;
    step = step < -limit ? -limit : step;
    return lineOffset + step;
}

inline void modulate32Kernel (::praxle::dsp::LineModulators& mods, const double* depths, const float* scales,
                              const float* lengths, int count, double* delays)
{
    constexpr int pieces = 8 / registerDoubleLanes;
    const RegisterDoubles limit = RegisterDoubles{} + mods.maxStep;
    // Eight lines at a time through the whole run, their states in registers.
    for (int group = 0; group < fdnLineCount; group += 8)
    {
        Bits8 rng = loadLanes<Bits8> (mods.rng + group);
        Vec8 noise = load8 (mods.noise + group);
        const Vec8 noiseCoef = load8 (mods.noiseCoef + group);
        const Vec8 noiseNorm = load8 (mods.noiseNorm + group);
        const Vec8 length = load8 (lengths + group);
        RegisterDoubles lineOffsets[pieces];
        for (int piece = 0; piece < pieces; ++piece)
            lineOffsets[piece] =
                loadLanes<RegisterDoubles> (mods.offset + group + piece * registerDoubleLanes);

        for (int sample = 0; sample < count; ++sample)
        {
            // 32-bit xorshift, then the top 24 bits as a uniform number on 0..1.
            rng ^= rng << 13;
            rng ^= rng >> 17;
            rng ^= rng << 5;
            const Vec8 uniform = __builtin_convertvector((Lanes8)(rng >> 8), Vec8) * 5.9604645e-8f;
            noise += noiseCoef * (2.0f * uniform - 1.0f - noise);

            float wanted[8];
            float base[8];
            store8 (wanted, noiseNorm * noise);
            store8 (base, scales[sample] * length);
            double* out = delays + sample * fdnLineCount + group;
            for (int piece = 0; piece < pieces; ++piece)
            {
                const int lane = piece * registerDoubleLanes;
                lineOffsets[piece] = movedOffsets (lineOffsets[piece], wanted + lane, depths[sample], limit);
                storeLanes (out + lane, widened (base + lane) + lineOffsets[piece]);
            }
        }

        storeLanes (mods.rng + group, rng);
        store8 (mods.noise + group, noise);
        for (int piece = 0; piece < pieces; ++piece)
            storeLanes (mods.offset + group + piece * registerDoubleLanes, lineOffsets[piece]);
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
