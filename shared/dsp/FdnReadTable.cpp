/*
 * Computes the coefficients that interpolate a delayed sample between ring slots, one row per
 * fraction of a sample. Building a table fills each row from a windowed sinc, scales it to unit
 * sum, then overwrites the first and last rows with pure impulses. The two accessors keep separate
 * tables, each built on its first call, and differ only in tap order within a row.
 */
#include "dsp/FdnReadTable.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace praxle::dsp
{

namespace
{
struct Table
{
    alignas (64) std::array<float, FdnReadTable::rows * FdnReadTable::taps> coefficients{};

    Table()
    {
        constexpr int taps = FdnReadTable::taps;
        for (int row = 0; row < FdnReadTable::rows; ++row)
        {
            const double frac = static_cast<double> (row) / FdnReadTable::fractionSteps;
            std::array<double, taps> h{};
            double sum = 0.0;
            for (int k = 0; k < taps; ++k)
            {
                auto& tap = h[static_cast<std::size_t> (k)];
                tap = FdnReadTable::windowedSinc (static_cast<double> (k - FdnReadTable::centreTap) - frac);
                sum += tap;
            }
            // Dividing by the sum gives each row unity gain at DC, so a constant signal does not
            // ripple as the fraction moves.
            for (std::size_t k = 0; k < taps; ++k)
                coefficients[static_cast<std::size_t> (row * taps) + k] = static_cast<float> (h[k] / sum);
        }

        // Integer delays read the stored sample exactly, and the last row continues into the next integer.
        setImpulse (0, FdnReadTable::centreTap);
        setImpulse (FdnReadTable::fractionSteps, FdnReadTable::centreTap + 1);
    }

    void setImpulse (int row, int tap)
    {
        for (int k = 0; k < FdnReadTable::taps; ++k)
            coefficients[static_cast<std::size_t> (row * FdnReadTable::taps + k)] = k == tap ? 1.0f : 0.0f;
    }
};
} // namespace

double FdnReadTable::windowedSinc (double x)
{
    constexpr double pi = std::numbers::pi;
    // At |x| = halfWidth the cosines are -1, 1 and -1: 0.35875 - 0.48829 + 0.14128 - 0.01168 =
    // 0.00006, which the final term cancels.
    constexpr double halfWidth = fdnOldestTapBeyondDelay; // the window reaches zero at the outer taps
    // 4-term Blackman-Harris centred on the point, lowered so that it reaches zero at |x| = 24.
    const double window = 0.35875 + 0.48829 * std::cos (pi * x / halfWidth) +
                          0.14128 * std::cos (2.0 * pi * x / halfWidth) +
                          0.01168 * std::cos (3.0 * pi * x / halfWidth) - 0.00006;
    // The centre tap of row 0 has x = 0, where the quotient would be 0 / 0.
    const double sinc = std::abs (x) < 1e-12 ? 1.0 : std::sin (pi * x) / (pi * x);
    return window * sinc;
}

const float* FdnReadTable::get()
{
    static const Table table;
    return table.coefficients.data();
}

const float* FdnReadTable::oldestFirst()
{
    static const Table reversed = []
    {
        Table table;
        for (int row = 0; row < rows; ++row)
        {
            float* first = table.coefficients.data() + row * taps;
            std::reverse (first, first + taps);
        }
        return table;
    }();
    return reversed.coefficients.data();
}

} // namespace praxle::dsp
