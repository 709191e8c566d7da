// The plug-in's audio path around the two pairs: glides inside the active pair, the pair
// switch on a preset-style change with the energy handover of the old tail, ducking, the
// equal-power mix and the output gain.
#include "dsp/RoomHallEngine.h"

#include "dsp/DspMath.h"

#include <algorithm>
#include <cmath>

namespace praxle::dsp
{
namespace
{
constexpr double minimumRefEnergy = 1e-30;
/** Smoothed input peak power below which the input counts as silent (-100 dB). */
constexpr double silentInputPower = 1e-10;
/** While the input is silent, the old tail rings until the new pair reaches this share of its energy. */
constexpr double silentHandoverShare = 1e-8;
/** Weighted output of the outgoing pair below which it counts as quiet. */
constexpr float quietLevel = 1e-7f;
constexpr float maximumDuckDb = 24.0f;
/** Each way of a tail clear's fade: short enough to be heard as instant, long enough not to click. */
constexpr float tailFadeSeconds = 0.005f;

/** The pair's input gain for this sample: the hold, then a linear ramp shaped by a smoothstep. */
float nextInputGain (RoomHallEngine::Pair& pair, float fadeStep) noexcept
{
    auto& fade = pair.handover;
    if (fade.fadeHold > 0)
        --fade.fadeHold;
    else if (fade.inputFade < fade.inputFadeTarget)
        fade.inputFade = std::min (fade.inputFade + fadeStep, fade.inputFadeTarget);
    else if (fade.inputFade > fade.inputFadeTarget)
        fade.inputFade = std::max (fade.inputFade - fadeStep, fade.inputFadeTarget);
    return smoothstep (fade.inputFade);
}

/** The dry signal's gain: equal-power in mix, times the output gain. */
float dryGainFor (float mix, float outputGain) noexcept
{
    return outputGain * (mix >= 1.0f ? 0.0f : std::cos (mix * halfPi<float>));
}

void followEnergy (double& energy, float l, float r, float wet, double coef) noexcept
{
    const auto power = (static_cast<double> (l) * l + static_cast<double> (r) * r) * wet * wet;
    energy += coef * (power - energy);
}
} // namespace

void RoomHallEngine::prepare (float fs)
{
    sampleRate = fs;
    for (auto& pair : pairs)
        pair.prepare (fs);

    for (auto* smoother : {&dryMixSmoother, &dryGainSmoother, &duckSmoother, &thresholdSmoother})
        smoother->setCoefficient (onePoleCoefficient (0.015f, fs));
    duckRiseCoeff = onePoleCoefficient (0.04f, fs);
    duckFallCoeff = onePoleCoefficient (0.15f, fs);
    energyCoeff = onePoleCoefficientForSamples (static_cast<double> (fs) * 0.05);
    for (auto& pair : pairs)
        pair.handover.gain.setCoefficient (onePoleCoefficientForSamples (0.015f * fs));
    fadeStep = 1.0f / (0.02f * fs);
    holdSamples = static_cast<int> (0.03f * fs);
    sleepGate.prepare (fs);
    tailFadeStep = 1.0f / (tailFadeSeconds * fs);
    primed = false;
    reset();
}

void RoomHallEngine::process (const RoomHallParams& controls, float* left, float* right,
                              int numSamples) noexcept
{
    if (numSamples <= 0)
        return;

    const auto outputGain = std::pow (10.0f, controls.outputDb / 20.0f);
    if (asleep)
    {
        const auto firstSound = SleepGate::firstSound (left, right, numSamples);
        passDryWhileAsleep (controls, outputGain, left, right, firstSound);
        if (firstSound == numSamples)
            return;
        asleep = false;
        left += firstSound;
        right += firstSound;
        numSamples -= firstSound;
    }

    if (primed)
        followControls (controls, outputGain);
    else
        primeWith (controls, outputGain);

    auto& a = pairs[static_cast<size_t> (active)];
    dryMixSmoother.setTarget (controls.mix);
    dryGainSmoother.setTarget (outputGain);
    a.setOutputTargets (controls.mix, outputGain);
    duckSmoother.setTarget (controls.duck);
    thresholdSmoother.setTarget (controls.duckThresholdDb);

    // The ducking envelope's per-sample coefficients, fixed for the block.
    const auto attack = std::exp (-1.0f / (0.002f * sampleRate));
    const auto release = std::exp (-1.0f / (std::max (controls.duckReleaseMs, 1.0f) * 0.001f * sampleRate));
    const auto silentInputAtEnd = SleepGate::trailingSilence (left, right, numSamples);
    wetPeak = 0.0f;
    for (int start = 0; start < numSamples; start += ReverbEngine::maxBlock)
        processRun (left + start, right + start, std::min (ReverbEngine::maxBlock, numSamples - start),
                    attack, release);
    settleSleep (silentInputAtEnd, numSamples, outputGain);
}

void RoomHallEngine::passDryWhileAsleep (const RoomHallParams& controls, float outputGain, float* left,
                                         float* right, int numSamples) noexcept
{
    // Below -120 dBFS the dry part is all there is to hear, and a step in its gain is not heard.
    dryMixSmoother.snapTo (controls.mix);
    dryGainSmoother.snapTo (outputGain);
    const auto dry = dryGainFor (controls.mix, outputGain);
    for (int i = 0; i < numSamples; ++i)
    {
        left[i] *= dry;
        right[i] *= dry;
    }
}

void RoomHallEngine::settleSleep (int silentInputAtEnd, int numSamples, float outputGain) noexcept
{
    sleepGate.observe (silentInputAtEnd, numSamples, wetPeak * std::max (outputGain, 1.0f));
    const auto& params = pairs[static_cast<size_t> (active)].controls();
    const auto frozen = params.room.freeze || params.hall.freeze;
    if (! sleepGate.mayRest() || crossfading || frozen)
        return;
    // What the networks still hold lies below -120 dBFS. They rest as after preparation, so
    // that the first sound takes the controls of its block at once, without a glide or a pair
    // switch, and sounds the same whatever came before the silence.
    reset();
    asleep = true;
}

void RoomHallEngine::primeWith (const RoomHallParams& controls, float outputGain) noexcept
{
    lastGeneration = controls.generation;
    auto& a = pairs[static_cast<size_t> (active)];
    a.set (controls, true);
    a.snapOutput (controls.mix, outputGain);
    dryMixSmoother.snapTo (controls.mix);
    dryGainSmoother.snapTo (outputGain);
    duckSmoother.snapTo (controls.duck);
    thresholdSmoother.snapTo (controls.duckThresholdDb);
    primed = true;
}

void RoomHallEngine::followControls (const RoomHallParams& controls, float outputGain) noexcept
{
    auto& a = pairs[static_cast<size_t> (active)];
    if (controls.generation == lastGeneration)
    {
        a.set (controls, false);
        return;
    }
    lastGeneration = controls.generation;
    if (same (a.controls(), controls))
        a.set (controls, false);
    else if (crossfading)
        swapBackOrGlide (controls);
    else
        switchPairs (controls, outputGain);
}

void RoomHallEngine::switchPairs (const RoomHallParams& controls, float outputGain) noexcept
{
    auto& outgoing = pairs[static_cast<size_t> (active)];
    outgoing.unfreeze();
    active = 1 - active;
    auto& incoming = pairs[static_cast<size_t> (active)];
    refEnergy = std::max (minimumRefEnergy, incoming.handover.outputEnergy);

    incoming.reset();
    incoming.set (controls, true);
    incoming.snapOutput (controls.mix, outputGain);

    crossfading = true;
    incoming.handover.inputFade = 0.0f;
    incoming.handover.inputFadeTarget = 1.0f;
    incoming.handover.fadeHold = 0;
    outgoing.handover.inputFadeTarget = 0.0f;
    outgoing.handover.fadeHold = holdSamples;
    startOutgoing();
}

void RoomHallEngine::swapBackOrGlide (const RoomHallParams& controls) noexcept
{
    const auto other = 1 - active;
    if (! same (pairs[static_cast<size_t> (other)].controls(), controls))
    {
        // The newer settings are another glide of the pair that is already coming in.
        pairs[static_cast<size_t> (active)].set (controls, false);
        return;
    }

    // The outgoing pair still holds exactly these settings (an A/B toggle): bring it back.
    auto& returning = pairs[static_cast<size_t> (other)];
    auto& leaving = pairs[static_cast<size_t> (active)];
    active = other;
    returning.handover.inputFadeTarget = 1.0f;
    returning.handover.fadeHold = 0;
    leaving.handover.inputFadeTarget = 0.0f;
    leaving.handover.fadeHold = 0;
    refEnergy = std::max (minimumRefEnergy, leaving.handover.outputEnergy);
    returning.set (controls, false);
    startOutgoing();
}

void RoomHallEngine::startOutgoing() noexcept
{
    auto& outgoing = pairs[static_cast<size_t> (1 - active)];
    outgoing.unfreeze();
    tailCountdown = outgoing.tailSamples();
    quietCount = 0;
    inputPower = 0.0;
}

float RoomHallEngine::handOver (Pair& incoming, Pair& outgoing, float inL, float inR) noexcept
{
    inputPower += energyCoeff * (std::max (inL * inL, inR * inR) - inputPower);
    const auto silence = std::clamp (1.0 - inputPower / silentInputPower, 0.0, 1.0);
    auto& out = outgoing.handover;
    const auto reference = std::max (out.outputEnergy * silentHandoverShare * silence, refEnergy);
    const auto target =
        static_cast<float> (std::max (0.0, 1.0 - std::sqrt (incoming.handover.outputEnergy / reference)));
    out.gain.setTarget (target);
    return out.gain.next();
}

void RoomHallEngine::riseHandoverGain (Pair& pair) noexcept
{
    auto& gain = pair.handover.gain;
    if (exactlyEqual (gain.current(), 1.0f))
        return;
    gain.setTarget (1.0f);
    // Rising, the gain lands on unity: a pair at rest then skips the glide.
    if (std::abs (1.0f - gain.next()) < 1e-6f)
        gain.snapTo (1.0f);
}

void RoomHallEngine::countDownOutgoing (const Pair& outgoing, float zL, float zR, float wet) noexcept
{
    if (outgoing.handover.inputFade > 0.0f)
        return;
    if (tailCountdown > 0)
        --tailCountdown;
    quietCount = std::max (std::abs (zL), std::abs (zR)) * wet < quietLevel ? quietCount + 1 : 0;
    if (tailCountdown == 0 && quietCount > static_cast<int> (0.1f * sampleRate))
        crossfading = false;
}

float RoomHallEngine::duckGain (float inL, float inR, float attack, float release) noexcept
{
    const auto peak = std::max (std::abs (inL), std::abs (inR));
    const auto k = peak > duckEnvelope ? attack : release;
    duckEnvelope = k * duckEnvelope + (1.0f - k) * peak;

    const auto falling = duckSmoother.current() > duckSmoother.target();
    duckSmoother.setCoefficient (falling ? duckFallCoeff : duckRiseCoeff);
    const auto amount = duckSmoother.next();
    const auto thresholdDb = thresholdSmoother.next();
    if (amount <= 0.0f)
        return 1.0f;
    const auto overDb = 20.0f * std::log10 (std::max (duckEnvelope, 1e-6f)) - thresholdDb;
    const auto reductionDb = overDb < 0.0f ? 0.0f : std::min (maximumDuckDb, overDb);
    return std::pow (10.0f, -(reductionDb * amount) / 20.0f);
}

void RoomHallEngine::processRun (float* left, float* right, int count, float attack, float release) noexcept
{
    constexpr int most = ReverbEngine::maxBlock;
    auto& a = pairs[static_cast<size_t> (active)];
    auto& b = pairs[static_cast<size_t> (1 - active)];
    tailShutForRun = false; // silenced pairs work this run out afresh

    PairRun incoming{};
    for (int j = 0; j < count; ++j)
    {
        const auto gain = nextInputGain (a, fadeStep);
        a.gains (incoming.wet[j]);
        incoming.inL[j] = gain * left[j];
        incoming.inR[j] = gain * right[j];
    }
    a.process (incoming.inL, incoming.inR, incoming.outL, incoming.outR, count);

    // The outgoing pair runs the whole run even when its tail ends inside it: it is reset before any
    // further use, and the samples after the end are not mixed in.
    PairRun outgoing{};
    if (crossfading)
    {
        for (int j = 0; j < count; ++j)
        {
            b.gains (outgoing.wet[j]);
            const auto gain = nextInputGain (b, fadeStep);
            outgoing.inL[j] = gain * left[j];
            outgoing.inR[j] = gain * right[j];
        }
        b.process (outgoing.inL, outgoing.inR, outgoing.outL, outgoing.outR, count);
    }
    static_assert (most <= PairRun::capacity);

    for (int j = 0; j < count; ++j)
        mixSample (left[j], right[j], incoming, outgoing, j, attack, release);
}

void RoomHallEngine::mixSample (float& left, float& right, const PairRun& incoming, const PairRun& outgoing,
                                int j, float attack, float release) noexcept
{
    const auto inL = left;
    const auto inR = right;
    auto& a = pairs[static_cast<size_t> (active)];
    auto& b = pairs[static_cast<size_t> (1 - active)];

    const float yL = incoming.outL[j], yR = incoming.outR[j];
    followEnergy (a.handover.outputEnergy, yL, yR, incoming.wet[j], energyCoeff);
    riseHandoverGain (a);
    const auto wetA = incoming.wet[j] * a.handover.gain.current();

    float zL = 0.0f, zR = 0.0f, wetB = 0.0f;
    if (crossfading)
    {
        zL = outgoing.outL[j];
        zR = outgoing.outR[j];
        followEnergy (b.handover.outputEnergy, zL, zR, outgoing.wet[j], energyCoeff);
        wetB = outgoing.wet[j] * handOver (a, b, inL, inR);
        countDownOutgoing (b, zL, zR, wetB);
    }

    const auto duck = duckGain (inL, inR, attack, release) * nextTailGain();
    const auto outputGain = dryGainSmoother.next();
    const auto mix = dryMixSmoother.next();
    const auto dry = dryGainFor (mix, outputGain);
    wetPeak = std::max ({wetPeak, std::abs (yL), std::abs (yR), std::abs (zL), std::abs (zR)});
    left = inL * dry + duck * (yL * wetA + zL * wetB);
    right = inR * dry + duck * (yR * wetA + zR * wetB);
}
} // namespace praxle::dsp
