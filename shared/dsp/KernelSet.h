#pragma once

#include "dsp/FdnGeometry.h"

namespace praxle::dsp
{

/** One resolved band-limited read: fdnReadTaps contiguous samples (oldest first), the read-table row for
    the fractional delay in oldest-first tap order (the next row follows it) and the position between the two
    rows (0..1). */
struct FdnTapSet
{
    const float* samples;
    const float* row;
    float t;
};

/** The feedback lines of an engine as the read kernels see them (structure of arrays). Every ring is
    followed by a copy of its first fdnReadTaps - 1 samples, so the taps of a read are always contiguous. */
struct FdnLineBank
{
    const float* table = nullptr;                     // row 0 of the read table, oldest-first tap order
    alignas (32) const float* data[fdnLineCount]{};   // first slot of each ring
    alignas (32) unsigned mask[fdnLineCount]{};       // ring length - 1
    alignas (32) unsigned writeIndex[fdnLineCount]{}; // slot the next push writes
    alignas (32) double longest[fdnLineCount]{};      // longest delay a read may take, samples
};

/** 32 band-limited reads resolved: where each starts (its oldest tap), the first of its two rows of the
    read table (the next row follows it; rows start on cache lines) and its position between them (0..1). */
struct FdnReadPlan
{
    alignas (64) const float* samples[fdnLineCount];
    alignas (64) const float* row[fdnLineCount];
    alignas (32) float t[fdnLineCount];
};

/** The random delay modulation of the feedback lines, one lane per line (structure of arrays for the
    modulation kernels). */
struct LineModulators
{
    alignas (32) unsigned rng[fdnLineCount];    // xorshift states
    alignas (32) unsigned seed[fdnLineCount];   // states after reset
    alignas (32) float noise[fdnLineCount];     // smoothed noise, -1..1
    alignas (32) float noiseCoef[fdnLineCount]; // one-pole coefficients of the smoothing
    alignas (32) float noiseNorm[fdnLineCount]; // scale the smoothed noise to unit RMS
    alignas (32) double offset[fdnLineCount];   // current delay offsets, samples
    double maxStep = 0.002; // largest change of an offset per sample (the pitch-drift bound)
};

/** A kernel set: the hot loops of the reverb, compiled once per instruction set (kernels/isa/) and chosen
    at run time. */
struct KernelSet
{
    const char* name;
    /** One interpolated read of fdnReadTaps taps. */
    float (*fdnRead) (const FdnTapSet& set);
    /** The band-limited reads of all 32 lines of `bank`, line k at `delays[k]` samples (held within
        fdnShortestDelaySamples ... `longest[k]`), into `out`. */
    void (*readLines32) (const FdnLineBank& bank, const double* delays, float* out);
    /** The band-limited reads of `count` (at most 32) consecutive samples of a run whose pushes are still
        due: sample j reads line k at `delays[j * 32 + k]` as readLines32 would after j more pushes, into
        `out[k * 32 + j]` (line by line). Reads whole groups of eight samples, so every delay row up to the
        next multiple of eight must hold a number. */
    void (*readLineRuns) (const FdnLineBank& bank, const double* delays, int count, float* out);
    /** The 32 reads of `plan` into `out`: the arithmetic of readLines32 once the positions are resolved. */
    void (*readPlanned32) (const FdnReadPlan& plan, float* out);
    /** 32 loop filters in place on `count` rows of 32 lanes, one row per sample, each filter carrying its
        state from row to row; coefficients are 7 rows of 32 lanes (a, b, c, e, f, g, gain), `state` 8 rows
        of 32 lanes. */
    void (*loopFilters32) (float* rows, int count, const float* coefficients, float* state);
    /** io = H (io * signs) / sqrt(32), H the 32-point Sylvester-Hadamard matrix in natural order. */
    void (*hadamard32) (float* io, const float* signs);
    /** The dot products of the 32 lanes of `x` with `weightsL` and with `weightsR`, into sums[0] and
        sums[1]. */
    void (*dotPair32) (const float* x, const float* weightsL, const float* weightsR, float* sums);
    /** Turns `count` (at most 32) rows of 32 lanes, one per sample, into 32 rows of 32 samples, one per
        lane: lines[k * 32 + j] = samples[j * 32 + k]. Reads whole groups of eight sample rows. */
    void (*linesFromSamples) (const float* samples, int count, float* lines);
    /** Advances the 32 modulators through `count` samples, sample j at `depths[j]` samples, and writes its
        delays, `scales[j]` times `lengths` plus the offsets (in samples), to `delays[j * 32 + k]`. */
    void (*modulate32) (LineModulators& mods, const double* depths, const float* scales, const float* lengths,
                        int count, double* delays);
};

/** The fastest kernel set this CPU supports (AVX-512, AVX2 with FMA, otherwise the SSE2 baseline). */
const KernelSet& fastestKernelSet();

/** The baseline kernel set, which every x86-64 runs. */
const KernelSet& baselineKernelSet();

/** The AVX2/FMA kernel set, or null when the CPU lacks them. */
const KernelSet* avx2KernelSet();

/** The AVX-512 kernel set (F, VL, DQ with FMA), or null when the CPU lacks them. */
const KernelSet* avx512KernelSet();

} // namespace praxle::dsp
