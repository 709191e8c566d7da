/*
 * Sorts a copy of the timings once, then reads the three quartiles from it by rank.
 */
#include "ChunkStats.h"

#include <algorithm>

namespace praxle::bench
{
namespace
{
double quantileOfSorted (const std::vector<double>& sorted, double q)
{
    // Four values give rank 0.75 for q = 0.25: a quarter of sorted[0] plus three quarters of
    // sorted[1].
    const auto rank = q * (double)(sorted.size() - 1);
    const auto below = (size_t)rank;
    const auto above = std::min (below + 1, sorted.size() - 1);
    return sorted[below] + (rank - (double)below) * (sorted[above] - sorted[below]);
}
} // namespace

Quartiles quartilesOf (std::vector<double> values)
{
    if (values.empty())
        return {};
    std::sort (values.begin(), values.end());
    return {quantileOfSorted (values, 0.25), quantileOfSorted (values, 0.5), quantileOfSorted (values, 0.75)};
}
} // namespace praxle::bench
