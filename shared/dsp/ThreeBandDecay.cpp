/*
 * Turns band decay times into loop filter coefficients and moves them gradually when the targets
 * change. setTarget() adopts the first design after a reset outright; later ones are chased by two
 * one-pole stages in controlUpdate(), whose result process() follows sample by sample before
 * filtering. prepare() must come before setTarget(), because the design and glide rates depend on
 * the sample rate.
 */
#include "dsp/ThreeBandDecay.h"

#include "dsp/DspMath.h"
#include "dsp/ShelfDesign.h"

#include <algorithm>
#include <cmath>

namespace praxle::dsp
{

namespace
{
constexpr double settledTolerance = 1e-10;
constexpr double slewSeconds = 0.01;
} // namespace

void ThreeBandDecay::prepare (double newSampleRate, int phase)
{
    sampleRate = newSampleRate;
    // The glides step once per update, so their time constants are counted in updates.
    slewCoef = onePoleCoefficientForSamples (slewSeconds * sampleRate / updateInterval);
    // Offsets when updates fall: with phase 4 the counter reaches 16, a multiple of the interval,
    // on the thirteenth call.
    counterStart = static_cast<std::uint32_t> (phase);
    reset();
}

void ThreeBandDecay::reset() noexcept
{
    initialised = false;
    smoothing = false;
    rampRemaining = 0;
    state.fill (0.0f);
    counter = counterStart;
}

void ThreeBandDecay::setTarget (double loopSeconds, double decayLow, double decayMid, double decayHigh,
                                double lowXover, double highXover) noexcept
{
    const LoopFilterDesign design =
        designLoopFilter (loopSeconds, decayLow, decayMid, decayHigh, lowXover, highXover, sampleRate);
    // Gains are kept as logs, so they glide by ratios; the 0.0 means unity gain.
    target = {design.low.p,  design.d1, design.d1 * (1.0 - design.low.q),
              design.high.p, 0.0,       design.high.q * design.d2,
              design.lmid};

    // Rising gains follow the tail they lengthen: half a loop delay, never faster than the slew.
    riseCoef = onePoleCoefficientForSamples (
        std::max (0.5 * loopSeconds * sampleRate, slewSeconds * sampleRate) / updateInterval);

    if (initialised)
    {
        smoothing = true;
        return;
    }
    stage1 = target;
    stage2 = target;
    for (std::size_t i = 0; i < parameterCount; ++i)
        current[i] = isCrossover (i) ? target[i] : std::exp (target[i]);
    segmentEnd = current;
    rampRemaining = 0;
    initialised = true;
    smoothing = false;
    coefficientsMoved = true;
}

void ThreeBandDecay::controlUpdate() noexcept
{
    const Parameters before = stage2;
    bool settled = true;
    for (std::size_t i = 0; i < parameterCount; ++i)
    {
        const bool crossover = isCrossover (i);
        // Only a rising log gain takes the slower rate: a 0.1 s loop rises with a 0.05 s time
        // constant, against 0.01 s otherwise.
        const double k1 = ! crossover && target[i] > stage1[i] ? riseCoef : slewCoef;
        stage1[i] += k1 * (target[i] - stage1[i]);
        const double k2 = ! crossover && stage1[i] > stage2[i] ? riseCoef : slewCoef;
        stage2[i] += k2 * (stage1[i] - stage2[i]);
        settled = settled && std::abs (stage1[i] - target[i]) <= settledTolerance &&
                  std::abs (stage2[i] - target[i]) <= settledTolerance;
    }
    if (settled)
    {
        // Snapping lets the glide end; the segment laid out below still carries current to the
        // exact target.
        stage1 = target;
        stage2 = target;
        smoothing = false;
    }

    for (std::size_t i = 0; i < parameterCount; ++i)
    {
        const bool crossover = isCrossover (i);
        if (exactlyEqual (stage2[i], before[i]))
        {
            // An unchanged parameter holds its value with a neutral step, sparing two
            // exponentials.
            segmentEnd[i] = current[i];
            segmentStep[i] = crossover ? 0.0 : 1.0;
        }
        else if (crossover)
        {
            segmentEnd[i] = stage2[i];
            segmentStep[i] = (segmentEnd[i] - current[i]) / updateInterval;
        }
        else
        {
            segmentEnd[i] = std::exp (stage2[i]);
            // Sixteenth root of the gain ratio: a log change of -0.16 gives exp(-0.01) per sample.
            segmentStep[i] = std::exp ((stage2[i] - before[i]) / updateInterval);
        }
    }
    rampRemaining = updateInterval;
}

float ThreeBandDecay::process (float x) noexcept
{
    advanceCoefficients();
    return runLoopFilterSections (x, coefficients(), state.data());
}

} // namespace praxle::dsp
