#pragma once

#include <vector>

namespace praxle::test
{

/** A stereo signal as the tests render and compare it: one vector of samples per channel. */
struct Stereo
{
    std::vector<float> left, right;
};

} // namespace praxle::test
