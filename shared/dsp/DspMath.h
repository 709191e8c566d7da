#pragma once

// Small numeric facts that several parts of the reverb share; each has exactly one definition here.

#include <algorithm>
#include <cmath>
#include <concepts>
#include <functional>
#include <numbers>

namespace praxle::dsp
{

/** True when `a` and `b` are the same number (a NaN equals nothing), for the comparisons that mean it:
    a glide that has landed, a value unchanged since it was cached, a step that was set to exactly zero.
    The comparison sits inside std::equal_to, where -Wfloat-equal does not look, so the warning stays on
    for every bare == between floats: there rounding usually makes exact equality a mistake. */
template<std::floating_point T>
constexpr bool exactlyEqual (T a, T b) noexcept
{
    return std::equal_to<T>{}(a, b);
}

/** Sample rate of the loop-length and diffuser tables, Hz: their entries are samples at this rate. */
inline constexpr float tableSampleRateHz = 44100.0f;

/** ln(0.001): the log amplitude of a 60 dB decay, in nepers. */
inline constexpr double ln60dB = -6.907755278982137;

/** pi / 2: the quarter turn of the equal-power curves (sine and cosine of a 0 ... 1 position times it). */
template<std::floating_point T>
inline constexpr T halfPi = std::numbers::pi_v<T> / T (2);

/** Loop delay scale of a size control already held within 0 ... 1: 0.35 + 1.65 * size, so the largest
    room has 2.0 times the table lengths and the smallest 0.35 times. */
template<std::floating_point T>
constexpr T sizeScale (T size) noexcept
{
    return T (0.35) + T (1.65) * size;
}

/** Smoothstep 3t^2 - 2t^3 of a crossfade position t in 0 ... 1: zero slope at both ends, so a fade
    starts and ends without a corner. */
inline float smoothstep (float t) noexcept
{
    return t * t * (3.0f - 2.0f * t);
}

/** Coefficient of a one-pole glide whose time constant is `samples` steps: 1 - e^(-1 / samples). */
template<std::floating_point T>
T onePoleCoefficientForSamples (T samples) noexcept
{
    return T (1) - std::exp (T (-1) / samples);
}

/** Coefficient of a one-pole glide with a time constant of `seconds` at `sampleRateHz`, the time constant
    held at one sample at least. The product is formed in T and the coefficient in double: a float time
    constant (0.015f) is not the double one (0.015), so each caller keeps the precision its glide was
    tuned with, and both arguments must agree on it. */
template<std::floating_point T>
double onePoleCoefficient (T seconds, T sampleRateHz) noexcept
{
    return onePoleCoefficientForSamples (std::max (static_cast<double> (seconds * sampleRateHz), 1.0));
}

} // namespace praxle::dsp
