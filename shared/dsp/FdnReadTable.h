#pragma once

#include "dsp/FdnGeometry.h"

namespace praxle::dsp
{

/** The process-wide taps of the band-limited delay read: 513 rows of 48 taps,
    row r being a Blackman-Harris windowed sinc for a fractional delay of r / 512 samples. */
class FdnReadTable
{
public:
    /** Coefficients per row. */
    static constexpr int taps = fdnReadTaps;
    /** Tap that sits at the integer part of the delay. */
    static constexpr int centreTap = fdnCentreTap;
    /** Rows per sample of fractional delay. */
    static constexpr int fractionSteps = fdnFractionSteps;
    /** Rows in the table: the fractions 0 ... 1 inclusive. */
    static constexpr int rows = fractionSteps + 1;

    /** Row 0 of the table (row r starts `taps` floats after row r - 1); built on first use, thread-safe. */
    static const float* get();

    /** The same rows with their taps in reverse order (oldest sample first), the order in which a ring
        holds the samples of a read; built on first use, thread-safe. */
    static const float* oldestFirst();

    /** Unnormalised tap weight at offset x samples from the interpolated point (window times sinc). */
    static double windowedSinc (double x);
};

} // namespace praxle::dsp
