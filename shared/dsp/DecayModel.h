#pragma once

// The analytic decay model of a reverb engine: what decay times an engine with given controls will show,
// and which loop setting makes them what the controls ask for. Pure functions, callable from any thread;
// the running engine, the room/hall pair and the plug-in's tail-length query all ask these.

#include "dsp/EngineParams.h"
#include "dsp/Network.h"

namespace praxle::dsp
{

/** The band decay times and crossovers that an engine derives from its controls. */
struct EngineDecaySettings
{
    float decayMid;  // requested mid decay, at least shortestDecaySeconds, s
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

/** Predicted 60 dB decay time in seconds at `hz` when the loops' mid decay setting is `loopDecaySeconds`. */
double decayAt (const EngineParams& params, Network network, double sampleRateHz, double loopDecaySeconds,
                double hz);

/** The longest predicted decay time in seconds over 100 Hz ... 6.4 kHz in half-octave steps. */
double longestDecayFor (const EngineParams& params, Network network, double sampleRateHz,
                        double loopDecaySeconds);

/** The loops' mid decay setting, in seconds, that makes the 500 Hz - 1 kHz decay equal `params.decay`,
    lowered where needed so that no band rings longer than 1.25 times the longest requested decay. */
double loopDecayFor (const EngineParams& params, Network network, double sampleRateHz);

/** The longest decay time in seconds an engine with these controls shows in any band: the solved loop
    setting or the low or high band's own decay, whichever is longest. */
double longestBandDecay (const EngineParams& params, Network network, double sampleRateHz);

/** Relative energy of a network's diffuse tail for a size (0..1) and a decay time in seconds. */
double estimatedDiffusePower (Network network, float size, float decaySeconds);

} // namespace praxle::dsp
