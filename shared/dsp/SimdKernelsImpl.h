// Kernel bodies in portable GCC vector code. Each instruction-set translation unit includes this
// file inside its own anonymous namespace, so no symbol compiled for a wider ISA can be picked by
// the linker for a caller on an older CPU. Includes nothing on purpose.

using Vec8 = float __attribute__ ((vector_size (32)));
using Lanes8 = int __attribute__ ((vector_size (32)));
using Bits8 = unsigned __attribute__ ((vector_size (32)));
using Vec4 = float __attribute__ ((vector_size (16)));
using Double4 = double __attribute__ ((vector_size (32)));
using Vec32 = float __attribute__ ((vector_size (128)));

#include "dsp/LoopFilterSections.h"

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
    v += __builtin_shuffle (v, Lanes8{4, 5, 6, 7, 0, 1, 2, 3});
    v += __builtin_shuffle (v, Lanes8{2, 3, 0, 1, 6, 7, 4, 5});
    v += __builtin_shuffle (v, Lanes8{1, 0, 3, 2, 5, 4, 7, 6});
    return v[0];
}

inline float fdnReadKernel (const ::praxle::dsp::FdnTapSet& set)
{
    // The read is linear in the kernel, so the two neighbouring rows are applied separately and their
    // results interpolated: three loads per eight taps instead of four. Samples run oldest first while
    // kernel taps run newest first, so each block of samples is reversed against its mirrored taps.
    const float* row = set.row;
    const float* next = set.row + 48;
    Vec8 fromRow{};
    Vec8 fromNext{};
    for (int block = 0; block < 6; ++block)
    {
        const int tap = 40 - 8 * block;
        const Vec8 samples =
            __builtin_shuffle (load8 (set.samples + 8 * block), Lanes8{7, 6, 5, 4, 3, 2, 1, 0});
        fromRow += load8 (row + tap) * samples;
        fromNext += load8 (next + tap) * samples;
    }
    return sumLanes (fromRow + set.t * (fromNext - fromRow));
}

inline void fdnReadBatchKernel (const ::praxle::dsp::FdnTapSet* sets, float* out, int count)
{
    for (int i = 0; i < count; ++i)
        out[i] = fdnReadKernel (sets[i]);
}

inline void loopFilters32Kernel (float* io, const float* coefficients, float* state)
{
    // All 32 lanes as one wide vector: the compiler splits it into register-sized parts and
    // interleaves them, so the four independent groups hide each other's latency.
    const praxle::dsp::LoopFilterCoefficients<Vec32> k{
        loadLanes<Vec32> (coefficients),       loadLanes<Vec32> (coefficients + 32),
        loadLanes<Vec32> (coefficients + 64),  loadLanes<Vec32> (coefficients + 96),
        loadLanes<Vec32> (coefficients + 128), loadLanes<Vec32> (coefficients + 160),
        loadLanes<Vec32> (coefficients + 192)};
    Vec32 lanes[8];
    for (int i = 0; i < 8; ++i)
        lanes[i] = loadLanes<Vec32> (state + 32 * i);
    storeLanes (io, praxle::dsp::runLoopFilterSections (loadLanes<Vec32> (io), k, lanes));
    for (int i = 0; i < 8; ++i)
        storeLanes (state + 32 * i, lanes[i]);
}

// One butterfly stage inside a vector: lane i pairs with lane i ^ h; the lower lane of each pair
// keeps the sum, the upper one the difference.
inline Vec8 butterfly (Vec8 v, Lanes8 partner, Vec8 sign)
{
    return __builtin_shuffle (v, partner) + sign * v;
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
        v[i] = butterfly (v[i], Lanes8{4, 5, 6, 7, 0, 1, 2, 3}, Vec8{1, 1, 1, 1, -1, -1, -1, -1});
        v[i] = butterfly (v[i], Lanes8{2, 3, 0, 1, 6, 7, 4, 5}, Vec8{1, 1, -1, -1, 1, 1, -1, -1});
        v[i] = butterfly (v[i], Lanes8{1, 0, 3, 2, 5, 4, 7, 6}, Vec8{1, -1, 1, -1, 1, -1, 1, -1});
        store8 (io + 8 * i, v[i] * normalise);
    }
}

inline void modulate32Kernel (::praxle::dsp::LineModulators& mods, double depth, const float* base,
                              double* delays)
{
    const Double4 limit = {mods.maxStep, mods.maxStep, mods.maxStep, mods.maxStep};
    for (int offset = 0; offset < 32; offset += 8)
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
        const Vec8 wanted = load8 (mods.noiseNorm + offset) * noise;
        const Vec8 bases = load8 (base + offset);

        for (int half = 0; half < 8; half += 4)
        {
            const Vec4 wantedHalf = {wanted[half], wanted[half + 1], wanted[half + 2], wanted[half + 3]};
            const Vec4 baseHalf = {bases[half], bases[half + 1], bases[half + 2], bases[half + 3]};
            Double4 lineOffset = loadLanes<Double4> (mods.offset + offset + half);
            Double4 step = __builtin_convertvector(wantedHalf, Double4) * depth - lineOffset;
            step = step > limit ? limit : step;
            step = step < -limit ? -limit : step;
            lineOffset += step;
            storeLanes (mods.offset + offset + half, lineOffset);
            storeLanes (delays + offset + half, __builtin_convertvector(baseHalf, Double4) + lineOffset);
        }
    }
}
