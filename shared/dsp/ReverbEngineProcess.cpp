#include "dsp/ReverbEngine.h"

#include "dsp/DspMath.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

namespace praxle::dsp
{

namespace
{
constexpr float injectionScale = 0.17677669f; // 1 / sqrt(32), as in the mix
constexpr double motionSamplesAt441 = 6.0;    // modulation depth of motion 1 at 44.1 kHz

const ReverbEngine::LineTable unitSigns = []
{
    ReverbEngine::LineTable signs{};
    signs.fill (1.0f);
    return signs;
}();
} // namespace

struct ReverbEngine::LineReadPlan
{
    float freeze;     // smoothstep of the freeze ramp
    bool capture;     // take new frozen delays this sample
    float scaleTo;    // loop delay scale of the current size
    float scaleFrom;  // and of the size being faded out
    float sizeFade;   // size crossfade position before this sample's step (1: none running)
    float sizeWeight; // smoothstep of sizeFade
    double depth;     // modulation depth, samples
};

void ReverbEngine::takeTargetsAtOnce (float preDelaySamples, float size) noexcept
{
    sizeFrom = sizeTo = size;
    sizeFade = 1.0f;
    diffusionSmoother.value = diffusionSmoother.target = params.diffusion;
    motionSmoother.value = motionSmoother.target = params.motion;
    freezeRamp = params.freeze ? 1.0f : 0.0f;
    preDelayFrom = preDelayTo = preDelaySamples;
    preDelayFade = 1.0f;
}

float ReverbEngine::advanceFreezeAndSize (float size) noexcept
{
    if (params.freeze)
    {
        freezeRamp = std::min (freezeRamp + freezeStep, 1.0f);
    }
    else
    {
        // A size change waits until the engine is fully unfrozen and no size crossfade runs.
        if (freezeRamp <= 0.0f && sizeFade >= 1.0f && std::abs (size - sizeTo) > 0.0001f)
        {
            sizeFrom = sizeTo;
            sizeTo = size;
            sizeFade = 0.0f;
            decayUpdateMask = 0xffffffffu;
        }
        freezeRamp = std::max (freezeRamp - freezeStep, 0.0f);
    }
    return smoothstep (freezeRamp);
}

void ReverbEngine::startPreDelayChange (float preDelaySamples) noexcept
{
    if (preDelayFade >= 1.0f && std::abs (preDelaySamples - preDelayTo) > 0.5f)
    {
        preDelayFrom = preDelayTo;
        preDelayTo = preDelaySamples;
        preDelayFade = 0.0f;
        energyFrom = energyTo = 1e-12;
        crossEnergy = 0.0;
    }
}

void ReverbEngine::readPreDelay (float& xL, float& xR) noexcept
{
    if (preDelayFade >= 1.0f)
    {
        xL = preDelayL.readLinear (preDelayTo);
        xR = preDelayR.readLinear (preDelayTo);
        return;
    }

    const float aL = preDelayL.readLinear (preDelayFrom);
    const float aR = preDelayR.readLinear (preDelayFrom);
    const float bL = preDelayL.readLinear (preDelayTo);
    const float bR = preDelayR.readLinear (preDelayTo);
    const double c = energyCoef;
    energyFrom += c * (static_cast<double> (aL) * aL + static_cast<double> (aR) * aR - energyFrom);
    energyTo += c * (static_cast<double> (bL) * bL + static_cast<double> (bR) * bR - energyTo);
    crossEnergy += c * (static_cast<double> (aL) * bL + static_cast<double> (aR) * bR - crossEnergy);

    // Equal-power crossfade corrected for the measured correlation of the two taps, so that neither
    // correlated nor uncorrelated material changes level.
    const double rho = std::clamp (crossEnergy / std::sqrt (energyFrom * energyTo), 0.0, 1.0);
    const double theta = 0.5 * std::numbers::pi * preDelayFade;
    const double cosTheta = std::cos (theta);
    const double sinTheta = std::sin (theta);
    const double norm = 1.0 / std::sqrt (1.0 + 2.0 * rho * cosTheta * sinTheta);
    xL = static_cast<float> ((aL * cosTheta + bL * sinTheta) * norm);
    xR = static_cast<float> ((aR * cosTheta + bR * sinTheta) * norm);
    preDelayFade = std::min (preDelayFade + preDelayFadeStep, 1.0f);
}

void ReverbEngine::diffuse (float& xL, float& xR) noexcept
{
    diffusionSmoother.target = params.diffusion;
    diffusionSmoother.step();
    const auto d = static_cast<float> (diffusionSmoother.value);
    if (d != diffusionInUse)
    {
        diffusionInUse = d;
        diffusionCos = std::cos (0.3f * d);
        diffusionSin = std::sin (0.3f * d);
    }
    const float gain = 0.5f * d + 0.2f;
    // Locals, so the stages keep the signal in registers instead of storing it through the references.
    float left = xL;
    float right = xR;
    for (auto& stage : diffusers)
        stage.process (left, right, gain, diffusionCos, diffusionSin);
    xL = left;
    xR = right;
}

void ReverbEngine::retargetLoopFilters (float scaleTo) noexcept
{
    const auto setTargetOf = [this, scaleTo] (int k)
    {
        const double loopSeconds = static_cast<double> (lengths[k]) * scaleTo / sampleRate;
        decays[k].setTarget (loopSeconds, decayLow, decayMid, decayHigh, lowXover, highXover);
        busyFilters |= 1u << k;
    };

    if (primed)
    {
        for (int k = 0; k < lineCount; ++k)
            setTargetOf (k);
        decayUpdateMask = 0;
        primed = false;
    }
    else
    {
        const auto k = static_cast<int> (decayUpdateCounter % lineCount);
        if ((decayUpdateMask >> k) & 1u)
        {
            setTargetOf (k);
            decayUpdateMask &= ~(1u << k);
        }
    }
    ++decayUpdateCounter;
}

void ReverbEngine::refreshLineBank() noexcept
{
    for (int k = 0; k < lineCount; ++k)
    {
        lineBank.data[k] = lines[k].data();
        lineBank.writeIndex[k] = static_cast<unsigned> (lines[k].writePosition());
    }
}

void ReverbEngine::readLines (const LineReadPlan& plan, float* out) noexcept
{
    alignas (32) float base[lineCount];
    for (int k = 0; k < lineCount; ++k)
        base[k] = plan.scaleTo * lengths[k];
    alignas (32) double delays[lineCount];
    kernels->modulate32 (mods, plan.depth, base, delays);
    if (plan.capture)
        for (int k = 0; k < lineCount; ++k)
            frozenDelay[k] = static_cast<float> (std::round (delays[k]));

    if (plan.freeze >= 1.0f)
    {
        for (int k = 0; k < lineCount; ++k)
            out[k] = lines[k].readLinear (frozenDelay[k]);
        return;
    }

    refreshLineBank();
    kernels->readLines32 (lineBank, delays, out);

    if (plan.sizeFade < 1.0f)
    {
        alignas (32) double fadingDelays[lineCount];
        for (int k = 0; k < lineCount; ++k)
            fadingDelays[k] = static_cast<double> (lengths[k] * plan.scaleFrom) + mods.offset[k];
        alignas (32) float faded[lineCount];
        kernels->readLines32 (lineBank, fadingDelays, faded);
        for (int k = 0; k < lineCount; ++k)
            out[k] = out[k] * plan.sizeWeight + faded[k] * (1.0f - plan.sizeWeight);
    }

    if (plan.freeze > 0.0f)
        for (int k = 0; k < lineCount; ++k)
            out[k] += plan.freeze * (lines[k].readLinear (frozenDelay[k]) - out[k]);
}

void ReverbEngine::filterLines (float freeze, float* io) noexcept
{
    for (std::uint32_t busy = busyFilters; busy != 0; busy &= busy - 1)
    {
        const int k = std::countr_zero (busy);
        decays[k].setCallsSinceReset (samplesSinceReset);
        if (decays[k].advanceCoefficients())
        {
            const LoopFilterCoefficients<float> c = decays[k].coefficients();
            const float values[ThreeBandDecay::parameterCount] = {c.a, c.b, c.c, c.e, c.f, c.g, c.gain};
            for (int i = 0; i < ThreeBandDecay::parameterCount; ++i)
                filterCoefficients[i][k] = values[i];
        }
        if (decays[k].isIdle())
            busyFilters &= ~(1u << k);
    }
    ++samplesSinceReset;

    if (freeze <= 0.0f)
    {
        kernels->loopFilters32 (io, &filterCoefficients[0][0], &filterState[0][0]);
        return;
    }
    // The filters keep running while freeze fades them out, so their state stays current.
    alignas (32) float filtered[lineCount];
    std::copy (io, io + lineCount, filtered);
    kernels->loopFilters32 (filtered, &filterCoefficients[0][0], &filterState[0][0]);
    for (int k = 0; k < lineCount; ++k)
        io[k] += (1.0f - freeze) * (filtered[k] - io[k]);
}

void ReverbEngine::writeBack (const float* mixed, float xL, float xR, float injectGain, float& accL,
                              float& accR) noexcept
{
    // The signs are +-1, so scaling the two inputs first gives the very same products.
    const float injectL = xL * injectGain;
    const float injectR = xR * injectGain;
    for (int k = 0; k < lineCount; k += 2)
    {
        lines[k].push (mixed[k] + injectL * kSignIn[k]);
        lines[k + 1].push (mixed[k + 1] + injectR * kSignIn[k + 1]);
    }

    float sums[2];
    kernels->dotPair32 (mixed, kTapL.data(), kTapR.data(), sums);
    accL = sums[0];
    accR = sums[1];
}

void ReverbEngine::process (float inL, float inR, float& outL, float& outR, float inputGain) noexcept
{
    const float r = sampleRate / tableSampleRateHz;
    const bool capture = params.freeze && (primed || freezeRamp <= 0.0f);
    const float preDelaySamples = std::max (params.preDelay * 0.001f * sampleRate, 1.0f);
    const float size = std::clamp (params.size, 0.0f, 1.0f);

    if (primed)
        takeTargetsAtOnce (preDelaySamples, size);
    const float freeze = advanceFreezeAndSize (size);
    const float dry = 1.0f - freeze;

    startPreDelayChange (preDelaySamples);
    preDelayL.push (inL * dry);
    preDelayR.push (inR * dry);
    float xL = 0.0f;
    float xR = 0.0f;
    readPreDelay (xL, xR);
    diffuse (xL, xR);

    LineReadPlan plan{};
    plan.freeze = freeze;
    plan.capture = capture;
    plan.scaleTo = sizeScale (sizeTo) * r;
    plan.scaleFrom = sizeScale (sizeFrom) * r;
    plan.sizeFade = sizeFade;
    plan.sizeWeight = smoothstep (sizeFade);
    if (sizeFade < 1.0f)
        sizeFade = std::min (sizeFade + sizeFadeStep, 1.0f);

    retargetLoopFilters (plan.scaleTo);

    motionSmoother.target = params.motion;
    motionSmoother.step();
    plan.depth = motionSmoother.value * motionSamplesAt441 * r;

    alignas (32) float o[lineCount];
    readLines (plan, o);
    filterLines (freeze, o);
    kernels->hadamard32 (o, network == Network::hall ? hallMixSigns.data() : unitSigns.data());

    float accL = 0.0f;
    float accR = 0.0f;
    writeBack (o, xL, xR, dry * injectionScale * inputGain, accL, accR);
    outL = dcBlockL.process (accL);
    outR = dcBlockR.process (accR);
}

} // namespace praxle::dsp
