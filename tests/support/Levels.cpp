/*
 * Reduces a half-open range of samples to one number in a single pass; callers keep `to` within
 * x.size().
 */
#include "Levels.h"

#include <algorithm>
#include <cmath>

namespace praxle::test
{

double rms (const std::vector<float>& x, std::size_t from, std::size_t to)
{
    double sum = 0.0;
    for (auto i = from; i < to; ++i)
        sum += static_cast<double> (x[i]) * x[i];
    // The count divides the sum, so the range must not be empty.
    return std::sqrt (sum / static_cast<double> (to - from));
}

float largestJump (const std::vector<float>& x, std::size_t from, std::size_t to)
{
    float largest = 0.0f;
    // Sample 0 has no predecessor, so the scan starts at 1 at the earliest.
    for (auto i = std::max<std::size_t> (from, 1); i < to; ++i)
        largest = std::max (largest, std::abs (x[i] - x[i - 1]));
    return largest;
}

} // namespace praxle::test
