// The loop filter's exact magnitude response for a loop of the network's mean length, and the searches
// that turn requested decay times into a loop setting.
#include "dsp/DecayModel.h"

#include "dsp/DspMath.h"
#include "dsp/ReverbEngine.h"
#include "dsp/ShelfDesign.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <numbers>
#include <numeric>

namespace praxle::dsp
{

namespace
{
// A control of 1 shortens a band's decay to a tenth.
float shorteningFactor (float amount)
{
    // A negative amount leaves the decay alone and one above 1 counts as 1, so 0.5 gives 0.55 and
    // 3 gives 0.1. A NaN also ends at 0.1, because std::min keeps its first argument then.
    return amount < 0.0f ? 1.0f : 1.0f - 0.9f * std::min (1.0f, amount);
}

float atLeast (float value, float lowest)
{
    // The comparison is false for a NaN, so a NaN control becomes lowest instead of spreading
    // through the searches.
    return value > lowest ? value : lowest;
}

constexpr double tableRate = tableSampleRateHz;
// The widest search interval, a factor of 128 or about 4.85 in log, shrinks to about 3e-7 after 24
// halvings.
constexpr int bisectionSteps = 24;
constexpr double capFactor = 1.25; // how far any band may outlast the longest requested decay

// Held within 0 ... 1 in double; a NaN size takes the largest scale.
double heldSize (float size)
{
    return size < 0.0f ? 0.0 : std::min (1.0, static_cast<double> (size));
}

double meanLoopSeconds (Network network, float size)
{
    // The table counts samples at tableRate, so dividing by that rate gives seconds whatever rate
    // the engine runs at. A size of 0.5 scales the mean by 1.175.
    const auto& table = ReverbEngine::lengthsFor (network);
    const double sum = std::accumulate (table.begin(), table.end(), 0.0);
    return sum / fdnLineCount * sizeScale (heldSize (size)) / tableRate;
}

// Response of the zero-delay one-pole lowpass G (1 + z^-1) / (1 - (1 - 2G) z^-1) at z = e^(i omega).
std::complex<double> onePoleLowpass (double g, double omega)
{
    // The gain is 1 at 0 Hz and 0 at half the sample rate, so in the shelves below the lowpass
    // blends from the low-frequency gain to the top gain.
    const std::complex<double> zInv = std::polar (1.0, -omega);
    return g * (1.0 + zInv) / (1.0 - (1.0 - 2.0 * g) * zInv);
}

double midBandDecay (const EngineParams& params, Network network, double sampleRateHz, double loop)
{
    return 0.5 * (decayAt (params, network, sampleRateHz, loop, 500.0) +
                  decayAt (params, network, sampleRateHz, loop, 1000.0));
}
} // namespace

EngineDecaySettings deriveDecaySettings (const EngineParams& params)
{
    const float decayMid = atLeast (params.decay, shortestDecaySeconds);
    const float bass = std::min (atLeast (params.bassMult, 0.1f), 4.0f);
    const float treble = std::min (atLeast (params.trebleMult, 0.05f), 2.0f);

    EngineDecaySettings settings{};
    settings.decayMid = decayMid;
    // The floor is applied again after the multipliers: a mid decay of 0.1 s with bass 0.5 and a
    // low cut of 0.5 would give 0.0275 s and is raised to 0.05 s.
    settings.decayLow = atLeast (decayMid * bass * shorteningFactor (params.lowCut), shortestDecaySeconds);
    settings.decayHigh = atLeast (decayMid * treble * shorteningFactor (params.damp), shortestDecaySeconds);
    settings.lowXover = params.bassXover;
    settings.highXover = params.trebleXover;
    // Crossovers of 1000 and 1500 Hz have their centre near 1225 Hz and become about 866 and 1732
    // Hz. A bass crossover above the treble one is also caught here and comes out in order.
    if (2.0f * params.bassXover > params.trebleXover)
    {
        const float centre = std::sqrt (params.bassXover * params.trebleXover);
        settings.lowXover = centre / std::numbers::sqrt2_v<float>;
        settings.highXover = centre * std::numbers::sqrt2_v<float>;
    }
    return settings;
}

double decayAt (const EngineParams& params, Network network, double sampleRateHz, double loopDecaySeconds,
                double hz)
{
    const EngineDecaySettings settings = deriveDecaySettings (params);
    const double loopSeconds = meanLoopSeconds (network, params.size);
    // The trial setting takes the place of settings.decayMid, which is only the request. Trials
    // below the floor, or NaN, all evaluate as the floor.
    const double mid = loopDecaySeconds > shortestDecaySeconds ? loopDecaySeconds : shortestDecaySeconds;
    const LoopFilterDesign design = designLoopFilter (loopSeconds, settings.decayLow, mid, settings.decayHigh,
                                                      settings.lowXover, settings.highXover, sampleRateHz);

    const double omega = 2.0 * std::numbers::pi * hz / sampleRateHz;
    // The low shelf runs from exp(d1) at 0 Hz to lowTop at the top of the spectrum; the high shelf
    // runs from 1 to highTop.
    const double lowTop = std::exp (design.d1 * (1.0 - design.low.q));
    const std::complex<double> lowShelf =
        lowTop + (std::exp (design.d1) - lowTop) * onePoleLowpass (design.low.p, omega);
    const double highTop = std::exp (design.high.q * design.d2);
    const std::complex<double> highShelf = highTop + (1.0 - highTop) * onePoleLowpass (design.high.p, omega);

    // Cascaded sections multiply, so their log gains add; lmid is the part of the loss that is the
    // same at every frequency.
    const double logGainPerPass =
        loopFilterSections * (std::log (std::abs (lowShelf)) + std::log (std::abs (highShelf))) + design.lmid;
    // Both logs are negative while a pass loses level, so the time is positive: a 0.05 s loop
    // losing 0.1 nepers per pass takes about 3.45 s to fall 60 dB.
    return ln60dB * loopSeconds / logGainPerPass;
}

double longestDecayFor (const EngineParams& params, Network network, double sampleRateHz,
                        double loopDecaySeconds)
{
    double longest = 0.0;
    double hz = 100.0;
    for (int k = 0; k <= 12; ++k, hz *= std::numbers::sqrt2)
        longest = std::max (longest, decayAt (params, network, sampleRateHz, loopDecaySeconds, hz));
    return longest;
}

double loopDecayFor (const EngineParams& params, Network network, double sampleRateHz)
{
    const EngineDecaySettings settings = deriveDecaySettings (params);
    const double requested = settings.decayMid;
    // Requests of 2 s mid, 3 s low and 1 s high give a cap of 3.75 s.
    const double cap = capFactor * std::max ({static_cast<double> (settings.decayHigh),
                                              static_cast<double> (settings.decayLow), requested});

    // First search: the setting whose 500 Hz - 1 kHz decay equals the request.
    const double lowest = std::log (requested / 8.0);
    double lo = lowest;
    double hi = std::log (16.0 * requested);
    double setting = 16.0 * requested;
    // When even 16 times the request does not push the mid band past it, that ceiling stays as the
    // setting and hi already matches it.
    if (requested < midBandDecay (params, network, sampleRateHz, setting))
    {
        for (int step = 0; step < bisectionSteps; ++step)
        {
            // Halving in log seconds gives equal relative precision to short and long decays. Both
            // searches rely on the decay growing with the setting.
            const double m = 0.5 * (lo + hi);
            (midBandDecay (params, network, sampleRateHz, std::exp (m)) > requested ? hi : lo) = m;
        }
        // hi keeps the log of the solved setting because the second search uses it as its upper
        // end.
        hi = 0.5 * (lo + hi);
        setting = std::exp (hi);
    }

    if (longestDecayFor (params, network, sampleRateHz, setting) <= cap)
        return setting;

    // Second search: lower the setting until no band outlasts the cap.
    lo = lowest;
    for (int step = 0; step < bisectionSteps; ++step)
    {
        const double m = 0.5 * (lo + hi);
        (longestDecayFor (params, network, sampleRateHz, std::exp (m)) > cap ? hi : lo) = m;
    }
    // If every trial exceeds the cap, lo never moves and the result settles at about an eighth of
    // the requested decay.
    return std::exp (0.5 * (lo + hi));
}

double estimatedDiffusePower (Network network, float size, float decaySeconds)
{
    // The power lost over one decay time.
    constexpr double ln60dBPower = 2.0 * ln60dB;
    static_assert (exactlyEqual (ln60dBPower, -13.815510557964274));
    // Folding the size scale in here lets the loop below use unscaled table lengths. Size 0.5 and
    // 2 s give about -0.000184 per sample, so a 2000-sample line keeps about 0.69 of its power per
    // pass.
    const double perSample = sizeScale (heldSize (size)) * ln60dBPower /
                             (std::max (static_cast<double> (decaySeconds), 0.05) * tableRate);
    const auto& lengths = ReverbEngine::lengthsFor (network);
    double sum = 0.0;
    std::array<double, fdnLineCount> passGain{};
    for (std::size_t i = 0; i < fdnLineCount; ++i)
    {
        passGain[i] = std::exp (lengths[i] * perSample);
        sum += passGain[i];
    }
    // One pass through loops 6 and 9 summed over the geometric series of the mean pass gain.
    return 0.5 * (passGain[6] + passGain[9]) / (1.0 - sum / fdnLineCount);
}

double longestBandDecay (const EngineParams& params, Network network, double sampleRateHz)
{
    const EngineDecaySettings settings = deriveDecaySettings (params);
    // The solved loop setting stands in for decayMid, as it can differ from the request; the low
    // and high decays reach the filter design as derived.
    return std::max ({loopDecayFor (params, network, sampleRateHz), static_cast<double> (settings.decayLow),
                      static_cast<double> (settings.decayHigh)});
}

} // namespace praxle::dsp
