#include "dsp/ReverbEngine.h"

#include "dsp/DecayModel.h"
#include "dsp/DspMath.h"
#include "dsp/FdnReadTable.h"

#include <algorithm>
#include <cmath>

namespace praxle::dsp
{

namespace
{
// Lines hold 2.2 times their table length: the largest size uses 2.0 times, plus room for modulation.
constexpr float lineHeadroom = 2.2f;
constexpr std::size_t preDelayGuard = 6;

// Golden-ratio hashing spreads the modulators' seeds; zero would lock xorshift at zero.
constexpr std::uint32_t seedMultiplier = 2654435761u;
constexpr std::uint32_t seedOffset = 19088743u;
constexpr std::uint32_t zeroSeedReplacement = 2654435769u;

constexpr std::array<std::array<unsigned, 2>, ReverbEngine::diffuserStageCount> diffuserDelays{{
    {13, 17},
    {23, 29},
    {41, 47},
    {67, 79},
    {107, 127},
    {173, 191},
    {281, 311},
    {419, 457},
}};

// 2 pi * 12 Hz: the DC blockers' corner.
constexpr float dcBlockerRadiansPerSecond = 75.39822387695312f;

bool decayControlsDiffer (const EngineParams& a, const EngineParams& b) noexcept
{
    // A NaN never matches, so it counts as a change.
    return std::any_of (decayControls.begin(), decayControls.end(),
                        [&] (float EngineParams::*control)
                        { return ! exactlyEqual (a.*control, b.*control); });
}
} // namespace

ReverbEngine::ReverbEngine()
{
    for (auto* smoother : {&diffusionSmoother, &motionSmoother})
        smoother->coef = 0.001;
    for (std::size_t k = 0; k < fdnLineCount; ++k)
    {
        mods.rng[k] = mods.seed[k] = 1;
        mods.noise[k] = 0.0f;
        mods.noiseCoef[k] = 0.01f;
        mods.noiseNorm[k] = 1.0f;
        mods.offset[k] = 0.0;
    }
}

void ReverbEngine::prepare (double newSampleRate, const NetworkConfig& config)
{
    network = config.network;
    lengths = config.lengths;
    mixSigns = config.mixSigns;
    shortestLoopLength = *std::min_element (lengths.begin(), lengths.end());
    sampleRate = static_cast<float> (newSampleRate);
    const float r = sampleRate / tableSampleRateHz;

    lineBank.table = FdnReadTable::oldestFirst();
    for (std::size_t k = 0; k < fdnLineCount; ++k)
    {
        const auto longest = static_cast<std::size_t> (lengths[k] * lineHeadroom * r);
        lines[k].allocate (longest + fdnLineGuardSamples);
        lineBank.mask[k] = static_cast<unsigned> (lines[k].length() - 1);
        lineBank.longest[k] = static_cast<double> (lines[k].length()) - fdnEndMarginSamples;
        std::uint32_t seed = static_cast<std::uint32_t> (k) * seedMultiplier + seedOffset;
        mods.rng[k] = mods.seed[k] = seed != 0 ? seed : zeroSeedReplacement;
    }

    for (auto* blocker : {&dcBlockL, &dcBlockR})
        blocker->coef = 1.0f - dcBlockerRadiansPerSecond / sampleRate;

    for (std::size_t j = 0; j < diffuserStageCount; ++j)
        diffusers[j].prepare (static_cast<unsigned> (static_cast<float> (diffuserDelays[j][0]) * r),
                              static_cast<unsigned> (static_cast<float> (diffuserDelays[j][1]) * r));

    const auto preDelayLength =
        static_cast<std::size_t> (longestPreDelaySeconds * sampleRate) + preDelayGuard;
    preDelayL.allocate (preDelayLength);
    preDelayR.allocate (preDelayLength);

    const auto rate = static_cast<double> (sampleRate);
    motionSmoother.coef = onePoleCoefficient (0.02, rate);
    diffusionSmoother.coef = onePoleCoefficient (0.06, rate);

    // Filters k and k + 16 share a phase, so exactly two loop filters run a control update per sample.
    for (std::size_t k = 0; k < fdnLineCount; ++k)
        decays[k].prepare (sampleRate, (ThreeBandDecay::updateInterval -
                                        static_cast<int> (k) % ThreeBandDecay::updateInterval) %
                                           ThreeBandDecay::updateInterval);

    sizeFadeStep = 1.0f / (0.05f * sampleRate);
    freezeStep = 1.0f / (0.04f * sampleRate);
    preDelayFadeStep = 1.0f / (0.2f * sampleRate);
    energyCoef = onePoleCoefficientForSamples (0.005 * sampleRate);

    decayKey.fill (0.0f);
    updateDerived();
    reset();
}

void ReverbEngine::reset() noexcept
{
    for (auto& line : lines)
        line.clear();
    for (auto& stage : diffusers)
        stage.clear();
    preDelayL.clear();
    preDelayR.clear();

    for (auto& filter : decays)
        filter.reset();
    for (auto& row : filterState)
        std::fill (std::begin (row), std::end (row), 0.0f);

    for (std::size_t k = 0; k < fdnLineCount; ++k)
    {
        mods.rng[k] = mods.seed[k];
        mods.noise[k] = 0.0f;
        mods.offset[k] = 0.0;
    }

    for (auto* blocker : {&dcBlockL, &dcBlockR})
        blocker->lastIn = blocker->lastOut = 0.0f;

    decayUpdateCounter = 0;
    decayUpdateMask = 0xffffffffu;
    primed = true;
    busyFilters = 0;
    samplesSinceReset = 0;
}

void ReverbEngine::setControls (const EngineParams& controls) noexcept
{
    if (decayControlsDiffer (controls, params))
        decayUpdateMask = 0xffffffffu;
    params = controls;
    updateDerived();
}

void ReverbEngine::silence() noexcept
{
    reset();
    if (! params.freeze)
        return;
    // A reset engine takes every target at once on its next sample, freeze included: that sample runs
    // unfrozen and in silence, so the freeze then captures afresh.
    params.freeze = false;
    float left = 0.0f;
    float right = 0.0f;
    process (0.0f, 0.0f, left, right, 0.0f);
    params.freeze = true;
}

float ReverbEngine::longestPreDelaySamples() const noexcept
{
    const float inUse = preDelayFade >= 1.0f ? preDelayTo : std::max (preDelayTo, preDelayFrom);
    return std::max ({params.preDelay * 0.001f * sampleRate, 1.0f, inUse});
}

void ReverbEngine::updateDerived() noexcept
{
    // The loop-decay solution depends on the rate, the size and the decay controls.
    DecayKey key{sampleRate, params.size};
    for (std::size_t i = 0; i < decayControls.size(); ++i)
        key[2 + i] = params.*decayControls[i];
    // operator== on floats: a NaN in the key never matches, so it forces a new solution.
    if (! (key == decayKey))
    {
        decayKey = key;
        cachedLoopDecay = static_cast<float> (loopDecayFor (params, network, sampleRate));
    }

    const EngineDecaySettings settings = deriveDecaySettings (params);
    decayMid = std::max (cachedLoopDecay, shortestDecaySeconds);
    decayLow = settings.decayLow;
    decayHigh = settings.decayHigh;
    lowXover = settings.lowXover;
    highXover = settings.highXover;
    modRate = std::clamp (params.motionRate, 0.1f, 8.0f);

    for (std::size_t k = 0; k < fdnLineCount; ++k)
    {
        const float tau = std::max (modSmoothMs[k] * 0.001f * sampleRate / modRate, 1.0f);
        const float coef = onePoleCoefficientForSamples (tau);
        mods.noiseCoef[k] = coef;
        // Uniform noise on -1..1 has variance 1/3; a one-pole keeps coef / (2 - coef) of it.
        mods.noiseNorm[k] = std::sqrt (3.0f * (2.0f - coef) / coef);
    }

    // A delay growing by s samples per sample lowers the pitch by (1 - s): bound s to `drift` cents.
    const double cents = std::max (static_cast<double> (params.drift), 0.01);
    mods.maxStep = std::max (0.0, -std::expm1 (-cents * std::log (2.0) / 1200.0));
}

} // namespace praxle::dsp
