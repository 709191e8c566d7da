#pragma once

#include <cstdint>

/** A cheap deterministic noise source on -0.5 ... 0.5, so that benchmarked lines carry real signal. */
struct BenchNoise
{
    std::uint32_t state = 22222u;

    float next()
    {
        state = state * 1664525u + 1013904223u;
        return static_cast<float> (state >> 8) * 5.9604645e-8f - 0.5f;
    }
};
