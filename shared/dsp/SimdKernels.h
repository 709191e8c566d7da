#pragma once

namespace praxle::dsp
{

/** One resolved band-limited read: 48 contiguous samples (oldest first), the kernel row for the
    fractional delay (the next row follows it) and the position between the two rows (0..1). */
struct FdnTapSet
{
    const float* samples;
    const float* row;
    float t;
};

/** The random delay modulation of 32 lines, one lane per line (structure of arrays for the kernels). */
struct LineModulators
{
    alignas (32) unsigned rng[32];    // xorshift states
    alignas (32) unsigned seed[32];   // states after reset
    alignas (32) float noise[32];     // smoothed noise, -1..1
    alignas (32) float noiseCoef[32]; // one-pole coefficients of the smoothing
    alignas (32) float noiseNorm[32]; // scale the smoothed noise to unit RMS
    alignas (32) double offset[32];   // current delay offsets, samples
    double maxStep = 0.002;           // largest change of an offset per sample (the pitch-drift bound)
};

/** The hot loops of the reverb, compiled once per instruction set and chosen at run time. */
struct SimdKernels
{
    const char* name;
    /** One 48-tap interpolated read. */
    float (*fdnRead) (const FdnTapSet& set);
    /** `count` independent reads into `out`. */
    void (*fdnReadBatch) (const FdnTapSet* sets, float* out, int count);
    /** 32 loop filters in place on `io`; coefficients are 7 rows of 32 lanes (a, b, c, e, f, g, gain),
        `state` 8 rows of 32 lanes. */
    void (*loopFilters32) (float* io, const float* coefficients, float* state);
    /** io = H (io * signs) / sqrt(32), H the 32-point Sylvester-Hadamard matrix in natural order. */
    void (*hadamard32) (float* io, const float* signs);
    /** Advances the 32 modulators one sample at `depth` samples and writes each line's delay
        (`base` plus the offset, in samples) to `delays`. */
    void (*modulate32) (LineModulators& mods, double depth, const float* base, double* delays);
};

/** The fastest kernels this CPU supports (AVX2 with FMA, otherwise the SSE2 baseline). */
const SimdKernels& simdKernels ();

/** The baseline kernels every x86-64 runs. */
const SimdKernels& baselineKernels ();

/** The AVX2/FMA kernels, or null when the CPU lacks them. */
const SimdKernels* avx2Kernels ();

} // namespace praxle::dsp
