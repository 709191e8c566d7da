#pragma once

// The vector types and lane helpers every job's kernels share, and what the instruction set of the
// including unit offers. Written for inclusion inside the anonymous namespace of an instruction-set
// unit (isa/*.cpp), so that nothing compiled for a wider set can be picked by the linker for a
// caller on an older CPU: it includes no header, and uses only compiler built-ins.

using Vec8 = float __attribute__ ((vector_size (32)));
using Lanes8 = int __attribute__ ((vector_size (32)));
using Bits8 = unsigned __attribute__ ((vector_size (32)));

// What the unit is compiled for, read from its flags: the floats one vector register holds, and
// whether multiply-adds are fused.
#if defined(__AVX512F__)
constexpr int registerFloats = 16;
#elif defined(__AVX__)
constexpr int registerFloats = 8;
#else
constexpr int registerFloats = 4;
#endif

#ifdef __FMA__
constexpr bool fusedMultiplyAdd = true;
#else
constexpr bool fusedMultiplyAdd = false;
#endif

// GCC leaves a select (a ? b : c) of double vectors wider than a register to scalar code, so the clamps
// of delays and offsets run in register-wide pieces.
constexpr int registerDoubleLanes = registerFloats / 2;
using RegisterDoubles = double __attribute__ ((vector_size (8 * registerDoubleLanes)));
using RegisterFloats = float __attribute__ ((vector_size (4 * registerDoubleLanes)));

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

// The network's shape comes from FdnGeometry.h, which the unit includes (through KernelSet.h) before
// it opens the namespace these kernels live in.
using ::praxle::dsp::fdnLineCount;
constexpr int fdnTaps = ::praxle::dsp::fdnReadTaps;
