#include "dsp/ShelfDesign.h"

#include "dsp/DspMath.h"

#include <cmath>
#include <numbers>

namespace praxle::dsp
{

ShelfCoefficient designShelf (double crossoverHz, double sampleRate, double logGain)
{
    double f = crossoverHz;
    if (f < 10.0)
        f = 10.0;
    else if (f > 0.45 * sampleRate)
        f = 0.45 * sampleRate;

    const double s = std::sin (std::numbers::pi * f / sampleRate);
    const double twoFOverFs = 2.0 * f / sampleRate;
    const double q = 1.0 / (1.0 + twoFOverFs * twoFOverFs);
    const double x = logGain;

    // R is the squared pole-placement ratio that puts half the log gain at the crossover; the
    // expm1 form stays accurate for the tiny gains of long decays.
    const double r = exactlyEqual (x, 0.0) ? (1.0 / (s * s) - 2.0 * q) / (2.0 * q - 1.0)
                                           : (std::expm1 (x) / (s * s) - std::expm1 (2.0 * q * x)) /
                                                 (std::expm1 ((2.0 * q - 1.0) * x) * std::exp (x));
    return {1.0 / (1.0 + std::sqrt (1.0 + r)), q};
}

LoopFilterDesign designLoopFilter (double loopSeconds, double decayLow, double decayMid, double decayHigh,
                                   double lowXover, double highXover, double sampleRate)
{
    const double k = ln60dB * loopSeconds;
    const double lmid = k / decayMid;
    const double d1 = (k / decayLow - lmid) / loopFilterSections;
    const double d2 = (k / decayHigh - lmid) / loopFilterSections;
    return {d1, designShelf (lowXover, sampleRate, -d1), d2, designShelf (highXover, sampleRate, d2), lmid};
}

} // namespace praxle::dsp
