#pragma once

#include "dsp/EngineParams.h"

namespace praxle::dsp
{

/** The band decay times and crossovers that an engine derives from its controls; the running engine
    and the decay model derive them through this one function so that they agree. */
struct EngineDecaySettings
{
    float decayMid;  // requested mid decay, at least 0.05 s
    float decayLow;  // low-band decay, s
    float decayHigh; // high-band decay, s
    float lowXover;  // Hz
    float highXover; // Hz
};

/** Shortest decay time any band is given, seconds. */
inline constexpr float shortestDecaySeconds = 0.05f;

/** Derives the band decays and crossovers of `params`; crossovers closer than an octave are spread to an
    octave around their geometric mean. */
EngineDecaySettings deriveDecaySettings (const EngineParams& params);

} // namespace praxle::dsp
