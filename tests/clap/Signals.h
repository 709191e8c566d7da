#pragma once

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace praxle::clapHost
{
/** A stereo signal as two channel vectors. */
struct Stereo
{
    std::vector<float> left, right;

    explicit Stereo (std::size_t frames = 0)
        : left (frames)
        , right (frames)
    {
    }
    std::size_t frames() const { return left.size(); }
};

/** Uniform white noise of the given peak, fixed seed, independent channels. */
inline Stereo noise (std::size_t frames, float peak, std::uint32_t seed = 7)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> sample (-peak, peak);
    Stereo signal (frames);
    for (std::size_t i = 0; i < frames; ++i)
    {
        signal.left[i] = sample (random);
        signal.right[i] = sample (random);
    }
    return signal;
}

/** True when every sample of both channels is a finite number. */
inline bool allFinite (const Stereo& signal)
{
    for (std::size_t i = 0; i < signal.frames(); ++i)
        if (! std::isfinite (signal.left[i]) || ! std::isfinite (signal.right[i]))
            return false;
    return true;
}
} // namespace praxle::clapHost
