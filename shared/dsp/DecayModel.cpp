// The analytic decay model of ReverbEngine: the loop filter's exact magnitude response for a loop of the
// network's mean length, and the searches that turn requested decay times into a loop setting.
#include "dsp/ReverbEngine.h"

#include "dsp/DspMath.h"
#include "dsp/EngineDecaySettings.h"
#include "dsp/ShelfDesign.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <numeric>

namespace praxle::dsp
{

namespace
{
constexpr double tableRate = tableSampleRateHz;
constexpr int bisectionSteps = 24;
constexpr double capFactor = 1.25; // how far any band may outlast the longest requested decay

// Held within 0 ... 1 in double; a NaN size takes the largest scale.
double heldSize (float size)
{
    return size < 0.0f ? 0.0 : std::min (1.0, static_cast<double> (size));
}

double meanLoopSeconds (ReverbEngine::Network network, float size)
{
    const auto& table = ReverbEngine::lengthsFor (network);
    const double sum = std::accumulate (table.begin(), table.end(), 0.0);
    return sum / ReverbEngine::lineCount * sizeScale (heldSize (size)) / tableRate;
}

// Response of the zero-delay one-pole lowpass G (1 + z^-1) / (1 - (1 - 2G) z^-1) at z = e^(i omega).
std::complex<double> onePoleLowpass (double g, double omega)
{
    const std::complex<double> zInv = std::polar (1.0, -omega);
    return g * (1.0 + zInv) / (1.0 - (1.0 - 2.0 * g) * zInv);
}

double midBandDecay (const EngineParams& params, ReverbEngine::Network network, double sampleRate,
                     double loop)
{
    return 0.5 * (ReverbEngine::decayAt (params, network, sampleRate, loop, 500.0) +
                  ReverbEngine::decayAt (params, network, sampleRate, loop, 1000.0));
}
} // namespace

double ReverbEngine::decayAt (const EngineParams& params, Network network, double sampleRate,
                              double loopDecay, double hz)
{
    const EngineDecaySettings settings = deriveDecaySettings (params);
    const double loopSeconds = meanLoopSeconds (network, params.size);
    const double mid = loopDecay > shortestDecaySeconds ? loopDecay : shortestDecaySeconds;
    const LoopFilterDesign design = designLoopFilter (loopSeconds, settings.decayLow, mid, settings.decayHigh,
                                                      settings.lowXover, settings.highXover, sampleRate);

    const double omega = 2.0 * std::numbers::pi * hz / sampleRate;
    const double lowTop = std::exp (design.d1 * (1.0 - design.low.q));
    const std::complex<double> lowShelf =
        lowTop + (std::exp (design.d1) - lowTop) * onePoleLowpass (design.low.p, omega);
    const double highTop = std::exp (design.high.q * design.d2);
    const std::complex<double> highShelf = highTop + (1.0 - highTop) * onePoleLowpass (design.high.p, omega);

    const double logGainPerPass =
        loopFilterSections * (std::log (std::abs (lowShelf)) + std::log (std::abs (highShelf))) + design.lmid;
    return ln60dB * loopSeconds / logGainPerPass;
}

double ReverbEngine::longestDecayFor (const EngineParams& params, Network network, double sampleRate,
                                      double loopDecay)
{
    double longest = 0.0;
    double hz = 100.0;
    for (int k = 0; k <= 12; ++k, hz *= std::numbers::sqrt2)
        longest = std::max (longest, decayAt (params, network, sampleRate, loopDecay, hz));
    return longest;
}

double ReverbEngine::loopDecayFor (const EngineParams& params, Network network, double sampleRate)
{
    const EngineDecaySettings settings = deriveDecaySettings (params);
    const double requested = settings.decayMid;
    const double cap = capFactor * std::max ({static_cast<double> (settings.decayHigh),
                                              static_cast<double> (settings.decayLow), requested});

    // First search: the setting whose 500 Hz - 1 kHz decay equals the request.
    const double lowest = std::log (requested / 8.0);
    double lo = lowest;
    double hi = std::log (16.0 * requested);
    double setting = 16.0 * requested;
    if (requested < midBandDecay (params, network, sampleRate, setting))
    {
        for (int step = 0; step < bisectionSteps; ++step)
        {
            const double m = 0.5 * (lo + hi);
            (midBandDecay (params, network, sampleRate, std::exp (m)) > requested ? hi : lo) = m;
        }
        hi = 0.5 * (lo + hi);
        setting = std::exp (hi);
    }

    if (longestDecayFor (params, network, sampleRate, setting) <= cap)
        return setting;

    // Second search: lower the setting until no band outlasts the cap.
    lo = lowest;
    for (int step = 0; step < bisectionSteps; ++step)
    {
        const double m = 0.5 * (lo + hi);
        (longestDecayFor (params, network, sampleRate, std::exp (m)) > cap ? hi : lo) = m;
    }
    return std::exp (0.5 * (lo + hi));
}

double ReverbEngine::estimatedDiffusePower (float size, float decaySeconds) const
{
    // The power lost over one decay time.
    constexpr double ln60dBPower = 2.0 * ln60dB;
    static_assert (ln60dBPower == -13.815510557964274);
    const double perSample = sizeScale (heldSize (size)) * ln60dBPower /
                             (std::max (static_cast<double> (decaySeconds), 0.05) * tableRate);
    double sum = 0.0;
    std::array<double, lineCount> passGain{};
    for (int i = 0; i < lineCount; ++i)
    {
        passGain[i] = std::exp (lengths[i] * perSample);
        sum += passGain[i];
    }
    // One pass through loops 6 and 9 summed over the geometric series of the mean pass gain.
    return 0.5 * (passGain[6] + passGain[9]) / (1.0 - sum / lineCount);
}

} // namespace praxle::dsp
