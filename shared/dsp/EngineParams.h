#pragma once

#include <array>

namespace praxle::dsp
{
/** The longest pre-delay an engine's line holds. */
inline constexpr float longestPreDelaySeconds = 0.5f;

/** The controls of one reverb engine. The defaults are a neutral engine that the room and the hall
    share, on which the DSP's tests, benchmarks and pinned renders are built. The product's defaults
    are the plug-in's parameter table: it sets size, decay and pre-delay per network and a low cut,
    and a plug-in test holds every other default of the table to this record's. */
struct EngineParams
{
    float size = 0.5f;           // 0..1; scales all loop delays by 0.35 + 1.65 * size
    float decay = 2.5f;          // requested mid-band 60 dB decay time, seconds
    float damp = 0.5f;           // 0..1; high-band decay times (1 - 0.9 * damp)
    float lowCut = 0.0f;         // 0..1; low-band decay times (1 - 0.9 * lowCut)
    float preDelay = 0.0f;       // milliseconds, up to half a second
    float diffusion = 0.7f;      // input diffusion 0..1
    float motion = 0.3f;         // modulation depth; 1 is 6 samples at 44.1 kHz
    float bassMult = 1.3f;       // low-band decay multiplier, used within 0.1..4
    float trebleMult = 0.5f;     // high-band decay multiplier, used within 0.05..2
    float bassXover = 400.0f;    // low crossover, Hz
    float trebleXover = 3500.0f; // high crossover, Hz
    float drift = 4.0f;          // bound on the pitch change of the modulation, cents (0.01 at least)
    float motionRate = 1.0f;     // modulation speed multiplier, used within 0.1..8
    bool freeze = false;         // infinite sustain

    /** Exact comparison of every field (a NaN never compares equal). Exactness is the point: a
        control that moved by any amount is a change. clang flags a defaulted comparison of floats
        where it is used, gcc does not, so clang is told here, once, that it is meant. */
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wfloat-equal"
#endif
    bool operator== (const EngineParams&) const = default;
#if defined(__clang__)
#pragma clang diagnostic pop
#endif
};

/** The controls the loop filters are designed from, besides the size. A change of one of them gives
    every filter a new target; a size change reaches the filters through the size crossfade instead,
    once the crossfade starts. */
inline constexpr auto decayControls = std::to_array<float EngineParams::*> ({
    &EngineParams::decay,
    &EngineParams::bassMult,
    &EngineParams::trebleMult,
    &EngineParams::lowCut,
    &EngineParams::damp,
    &EngineParams::bassXover,
    &EngineParams::trebleXover,
});

} // namespace praxle::dsp
