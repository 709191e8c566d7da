#pragma once

#include "dsp/LoopFilterSections.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace praxle::dsp
{

/** The loss filter of one feedback loop: gives each pass the gain that makes the low, mid and high bands
    die away by 60 dB in their own decay times. Four low-shelf/high-shelf sections and a broadband gain;
    its coefficients glide in 16-sample segments when the targets change. */
class ThreeBandDecay
{
public:
    /** Number of coefficient parameters: p1, low DC and top log gains, p2, high DC and top log gains,
     * broadband log gain. */
    static constexpr std::size_t parameterCount = 7;
    /** Samples between control updates while gliding. */
    static constexpr int updateInterval = 16;

    /** Sets the rate (Hz) and the update phase (0..15) and clears the filter. */
    void prepare (double sampleRate, int phase);

    /** Clears the filter; the next target applies at once. */
    void reset() noexcept;

    /** Sets the targets: loop delay in seconds, 60 dB decay times in seconds (all positive), crossovers in
       Hz. The first target after reset applies at once; later ones glide. */
    void setTarget (double loopSeconds, double decayLow, double decayMid, double decayHigh, double lowXover,
                    double highXover) noexcept;

    /** Filters one sample of the loop signal. */
    float process (float x) noexcept;

    /** Advances the coefficient glide by one sample (the control part of process());
        true when the coefficients in use changed since the previous call. */
    bool advanceCoefficients() noexcept
    {
        // Idle filters only count samples; this is the common case on the audio path.
        if (! smoothing && rampRemaining == 0 && ! coefficientsMoved)
        {
            ++counter;
            return false;
        }
        return advanceGlide();
    }

    /** True when advanceCoefficients() would only count the sample: no glide, no segment, nothing new. */
    bool isIdle() const noexcept { return ! smoothing && rampRemaining == 0 && ! coefficientsMoved; }

    /** Sets the call count as if process() had run `callsSinceReset` times since reset(), for a caller
        that skips the calls of an idle filter. */
    void setCallsSinceReset (std::uint32_t callsSinceReset) noexcept
    {
        counter = counterStart + callsSinceReset;
    }

    /** Coefficients in use, in the form the filter sections run. */
    LoopFilterCoefficients<float> coefficients() const noexcept
    {
        return {static_cast<float> (current[0]),
                static_cast<float> (current[2]),
                static_cast<float> (current[1] - current[2]),
                static_cast<float> (current[3]),
                static_cast<float> (current[5]),
                static_cast<float> (current[4] - current[5]),
                static_cast<float> (current[6])};
    }

    /** Coefficient i in use, linear domain: p1, e^P1, e^P2, p2, e^P4, e^P5, e^P6. */
    double currentCoefficient (std::size_t i) const noexcept { return current[i]; }

    /** True while the smoothing stages have not yet reached the targets. */
    bool isSmoothing() const noexcept { return smoothing; }

private:
    using Parameters = std::array<double, parameterCount>;

    /** Parameters 0 and 3 are crossover coefficients and glide linearly; the others are log gains. */
    static constexpr bool isCrossover (std::size_t i) { return i == 0 || i == 3; }

    // Inline: while coefficients glide, every loop filter runs these on every sample.
    bool advanceGlide() noexcept
    {
        const std::uint32_t phase = counter++;
        if (phase % updateInterval == 0 && smoothing)
            controlUpdate();
        if (rampRemaining > 0)
        {
            stepSegment();
            coefficientsMoved = true;
        }
        const bool moved = coefficientsMoved;
        coefficientsMoved = false;
        return moved;
    }

    void stepSegment() noexcept
    {
        if (--rampRemaining == 0)
        {
            current = segmentEnd;
            return;
        }
        for (std::size_t i = 0; i < parameterCount; ++i)
        {
            if (isCrossover (i))
                current[i] += segmentStep[i];
            else
                current[i] *= segmentStep[i];
        }
    }

    void controlUpdate() noexcept;

    double sampleRate = 48000.0;
    double slewCoef = 0.03;
    double riseCoef = 0.03;
    Parameters target{};
    Parameters stage1{};
    Parameters stage2{};
    Parameters current{};
    Parameters segmentEnd{};
    Parameters segmentStep{};
    std::array<float, 8> state{};
    // Unsigned so that the update phase survives wrap-around (2^32 is a multiple of 16).
    std::uint32_t counter = 0;
    std::uint32_t counterStart = 0;
    std::int32_t rampRemaining = 0;
    bool initialised = false;
    bool smoothing = false;
    bool coefficientsMoved = false;
};

} // namespace praxle::dsp
