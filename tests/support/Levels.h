#pragma once

#include <cstddef>
#include <vector>

namespace praxle::test
{

/** Root mean square of x over the samples [from, to). */
double rms (const std::vector<float>& x, std::size_t from, std::size_t to);

/** The largest jump from one sample to the next into each sample of [from, to): a click
    stands out as a jump far above the signal's own. */
float largestJump (const std::vector<float>& x, std::size_t from, std::size_t to);

} // namespace praxle::test
