/*
 * Turns an engine's controls into three band decay times and two crossovers. The mid decay is
 * floored first; the low and high decays are that value times a bounded multiplier and a
 * shortening factor, then floored again. A NaN decay or multiplier falls to its lower bound.
 */
#include "dsp/EngineDecaySettings.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace praxle::dsp
{

namespace
{
// A control of 1 shortens a band's decay to a tenth.
float shorteningFactor (float amount)
{
    return amount < 0.0f ? 1.0f : 1.0f - 0.9f * std::min (1.0f, amount);
}

float atLeast (float value, float lowest)
{
    return value > lowest ? value : lowest;
}
} // namespace

EngineDecaySettings deriveDecaySettings (const EngineParams& params)
{
    const float decayMid = atLeast (params.decay, shortestDecaySeconds);
    const float bass = std::min (atLeast (params.bassMult, 0.1f), 4.0f);
    const float treble = std::min (atLeast (params.trebleMult, 0.05f), 2.0f);

    EngineDecaySettings settings{};
    settings.decayMid = decayMid;
    settings.decayLow = atLeast (decayMid * bass * shorteningFactor (params.lowCut), shortestDecaySeconds);
    settings.decayHigh = atLeast (decayMid * treble * shorteningFactor (params.damp), shortestDecaySeconds);
    settings.lowXover = params.bassXover;
    settings.highXover = params.trebleXover;
    // Equal crossovers of 1000 Hz become about 707 and 1414 Hz; the defaults, 400 and 3500 Hz,
    // pass unchanged.
    if (2.0f * params.bassXover > params.trebleXover)
    {
        const float centre = std::sqrt (params.bassXover * params.trebleXover);
        settings.lowXover = centre / std::numbers::sqrt2_v<float>;
        settings.highXover = centre * std::numbers::sqrt2_v<float>;
    }
    return settings;
}

} // namespace praxle::dsp
