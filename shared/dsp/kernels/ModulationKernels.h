#pragma once

// The random delay modulation of the kernel set: the 32 lines' smoothed noise, their offsets moved
// within the pitch bound, and the delays of a run. For the anonymous namespace of an instruction-set
// unit (see VectorLanes.h); includes only the shared lane helpers. Its AVX-512 widening takes an
// intrinsic, so isa/Avx512.cpp includes <immintrin.h> at file scope, before it opens that namespace.

#include "dsp/kernels/VectorLanes.h"

/** A register's worth of floats at `p`, widened to doubles. GCC widens eight floats in two halves and joins
    them; AVX-512 does it in one instruction. */
inline RegisterDoubles widened (const float* p)
{
#ifdef __AVX512F__
    return (RegisterDoubles)_mm512_maskz_cvtps_pd (0xff, _mm256_loadu_ps (p));
#else
    return __builtin_convertvector(loadLanes<RegisterFloats> (p), RegisterDoubles);
#endif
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
