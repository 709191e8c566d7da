// Robust summaries of per-chunk timings: on a machine shared with other work, single chunks
// are slowed by whatever else runs, so the median and quartiles speak, not the mean.
#pragma once

#include <vector>

namespace praxle::bench
{
struct Quartiles
{
    double lower = 0.0;
    double median = 0.0;
    double upper = 0.0;
};

/** The quartiles of the values (linear interpolation between ranks); all zero when empty. */
Quartiles quartilesOf (std::vector<double> values);
} // namespace praxle::bench
