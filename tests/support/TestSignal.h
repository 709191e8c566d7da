#pragma once

#include <cstdint>
#include <utility>

namespace praxle::test
{

/** An impulse, then a burst of seeded noise, then silence, so that both the onset and the free tail
    count. The pinned DSP renders and the renders of the saved corpus were made from exactly
    these samples: changing a number here changes every one of them. */
struct ImpulseAndNoiseBurst
{
    std::uint32_t state = 12345u;

    /** The left and right input samples at sample n; call with n = 0, 1, 2, ... in order. */
    std::pair<float, float> at (int n)
    {
        if (n == 0)
            return {1.0f, -0.5f};
        if (n < 2000 || n >= 6000)
            return {0.0f, 0.0f};
        const auto next = [this]
        {
            state = state * 1664525u + 1013904223u;
            return static_cast<float> (state >> 8) * 5.9604645e-8f - 0.5f;
        };
        const float l = next();
        return {l, next()};
    }
};

} // namespace praxle::test
