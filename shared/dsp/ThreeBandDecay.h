#pragma once

#include "dsp/LoopFilterSections.h"

#include <array>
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
    static constexpr int parameterCount = 7;
    /** Samples between control updates while gliding. */
    static constexpr int updateInterval = 16;

    /** Sets the rate (Hz) and the update phase (0..15) and clears the filter. */
    void prepare (double sampleRate, int phase);

    /** Clears the filter; the next target applies at once. */
    void reset () noexcept;

    /** Sets the targets: loop delay in seconds, 60 dB decay times in seconds (all positive), crossovers in
       Hz. The first target after reset applies at once; later ones glide. */
    void setTarget (double loopSeconds, double decayLow, double decayMid, double decayHigh, double lowXover,
                    double highXover) noexcept;

    /** Filters one sample of the loop signal. */
    float process (float x) noexcept;

    /** Advances the coefficient glide by one sample (the control part of process());
        true when the coefficients in use changed since the previous call. */
    bool advanceCoefficients () noexcept
    {
        // Idle filters only count samples; this is the common case on the audio path.
        if (!smoothing && rampRemaining == 0 && !coefficientsMoved)
        {
            ++counter;
            return false;
        }
        return advanceGlide ();
    }

    /** Coefficients in use, in the form the filter sections run. */
    LoopFilterCoefficients<float> coefficients () const noexcept;

    /** Coefficient i in use, linear domain: p1, e^P1, e^P2, p2, e^P4, e^P5, e^P6. */
    double currentCoefficient (int i) const noexcept { return current[i]; }

    /** True while the smoothing stages have not yet reached the targets. */
    bool isSmoothing () const noexcept { return smoothing; }

private:
    using Parameters = std::array<double, parameterCount>;

    bool advanceGlide () noexcept;
    void controlUpdate () noexcept;
    void stepSegment () noexcept;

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
