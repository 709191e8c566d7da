/*
 * Runs a room and a hall reverb, blends their outputs and applies fixed shelving and a stereo
 * width stage. The room goes first, because the series control can fade the hall's input from the
 * plain input to the room's output. Pair::prepare has to come before set, as the loudness gains
 * are measured against reference powers it computes. The outer engine clears the tails of all its
 * pairs by fading down, emptying the networks at zero and fading up again.
 */
#include "dsp/RoomHallEngine.h"

#include "dsp/DecayModel.h"
#include "dsp/DspMath.h"

#include <algorithm>
#include <cmath>

namespace praxle::dsp
{

namespace
{
// Voicing: +2.5 dB below a 240 Hz corner, -5.5 dB above a 3200 Hz corner.
constexpr double lowShelfCornerHz = 240.0;
constexpr double highShelfCornerHz = 3200.0;
constexpr double lowShelfGain = 1.333521432163324;   // +2.5 dB
constexpr double highShelfGain = 0.5308844442309884; // -5.5 dB

// Settings at which each engine's input gain is 1.
constexpr float roomReferenceSize = 0.3f;
constexpr float roomReferenceDecay = 1.2f;
constexpr float hallReferenceSize = 0.75f;
constexpr float hallReferenceDecay = 4.5f;

void setSmoother (TwoStageSmoother& smoother, double target, bool snap)
{
    smoother.setTarget (target);
    if (snap)
        smoother.snapTo (target);
}

/** Samples an engine's tail must still run: its longest audible pre-delay plus 150 ms. */
int audibleTailSamples (const ReverbEngine& engine) noexcept
{
    // At 48 kHz with a longest pre-delay of 960 samples this is about 7200 + 960 = 8160.
    return static_cast<int> (std::ceil (0.15f * engine.sampleRateHz() + engine.longestPreDelaySamples()));
}
} // namespace

// Returns the logarithm of the gain that brings the estimated reverb power to the reference power.
// Smoothing the logarithm makes the level glide in even ratios; processRun turns it back with exp.
float RoomHallEngine::LoudnessCompensation::logGainFor (Network network, float size,
                                                        const EngineDecaySettings& decays) noexcept
{
    // Weight the band decays by the share of the 20 Hz ... 20 kHz span (log frequency) each band covers.
    const float decadeSpan = std::log (1000.0f);
    // Crossovers at 200 Hz and 2 kHz give each band a third of the span, so decays of 1, 2 and 3
    // seconds average to 2. The clamps keep the weights within 0 to 1 and their sum at 1.
    const float a = std::log (decays.lowXover / 20.0f) / decadeSpan;
    const float b = std::log (20000.0f / decays.highXover) / decadeSpan;
    const float wLow = a < 0.0f ? 0.0f : std::min (1.0f, a);
    const float wHigh = b < 0.0f ? 0.0f : std::min (1.0f - wLow, b);
    const float wMid = 1.0f - wLow - wHigh;
    const float weightedDecay = wHigh * decays.decayHigh + wLow * decays.decayLow + wMid * decays.decayMid;

    // The power estimate is renewed only when the size or the weighted decay changes. refPower is
    // not compared, so whoever changes it must clear valid.
    if (! valid || ! exactlyEqual (size, cacheSize) || ! exactlyEqual (weightedDecay, cacheDecay))
    {
        // The root turns a power ratio into an amplitude: four times the reference power gives a
        // gain of 0.5.
        gain =
            static_cast<float> (std::sqrt (refPower / estimatedDiffusePower (network, size, weightedDecay)));
        cacheSize = size;
        cacheDecay = weightedDecay;
        valid = true;
    }
    return std::log (gain);
}

RoomHallEngine::Pair::Pair() = default;

void RoomHallEngine::Pair::prepare (float rateHz)
{
    const double fs = rateHz;
    for (auto* shelf : {&lowShelfL, &lowShelfR})
    {
        shelf->coef = ShelfFilter::coefficientFor (lowShelfCornerHz, fs);
        shelf->lowGain = lowShelfGain;
        shelf->highGain = 1.0;
    }
    for (auto* shelf : {&highShelfL, &highShelfR})
    {
        shelf->coef = ShelfFilter::coefficientFor (highShelfCornerHz, fs);
        shelf->lowGain = 1.0;
        shelf->highGain = highShelfGain;
    }

    room.prepare (fs, ReverbEngine::Network::room);
    hall.prepare (fs, ReverbEngine::Network::hall);

    roomLoudness.refPower =
        estimatedDiffusePower (ReverbEngine::Network::room, roomReferenceSize, roomReferenceDecay);
    hallLoudness.refPower =
        estimatedDiffusePower (ReverbEngine::Network::hall, hallReferenceSize, hallReferenceDecay);
    roomLoudness.valid = hallLoudness.valid = false;

    const double gainCoef = onePoleCoefficient (0.01, fs);
    roomGainSmoother.setCoefficient (gainCoef);
    hallGainSmoother.setCoefficient (gainCoef);
    seriesSmoother.setCoefficient (onePoleCoefficient (0.06, fs));
    for (auto* smoother : {&blendSmoother, &widthSmoother, &mixSmoother, &outputGainSmoother})
        smoother->setCoefficient (onePoleCoefficient (0.015, fs));
}

// The engines must get their controls first, since the loudness gains are worked out from the
// decay settings they report back. With snap the smoothers jump to their targets; without it they
// glide.
void RoomHallEngine::Pair::set (const RoomHallParams& newParams, bool snap) noexcept
{
    params = newParams;
    room.setControls (params.room);
    hall.setControls (params.hall);

    setSmoother (roomGainSmoother,
                 roomLoudness.logGainFor (Network::room, params.room.size, room.loopDecaySettings()), snap);
    setSmoother (hallGainSmoother,
                 hallLoudness.logGainFor (Network::hall, params.hall.size, hall.loopDecaySettings()), snap);
    setSmoother (blendSmoother, params.blend, snap);
    setSmoother (widthSmoother, params.width, snap);
    setSmoother (seriesSmoother, params.series ? 1.0 : 0.0, snap);
}

void RoomHallEngine::Pair::setOutputTargets (float mix, float outputGain) noexcept
{
    mixSmoother.setTarget (mix);
    outputGainSmoother.setTarget (outputGain);
}

void RoomHallEngine::Pair::snapOutput (float mix, float outputGain) noexcept
{
    mixSmoother.snapTo (mix);
    outputGainSmoother.snapTo (outputGain);
    // gain otherwise changes only in gains(), so it is set here to match the smoother at once.
    gain = outputGain;
}

// Releases the freeze in both engines but keeps the given settings in params, freeze flags
// included. set overwrites params, which is why the recorded copy is put back last.
void RoomHallEngine::Pair::unfreeze() noexcept
{
    if (! params.room.freeze && ! params.hall.freeze)
        return;
    const auto recorded = params;
    auto released = recorded;
    released.room.freeze = released.hall.freeze = false;
    set (released, false);
    params = recorded;
}

int RoomHallEngine::Pair::tailSamples() const noexcept
{
    const auto roomSamples = audibleTailSamples (room);
    const auto hallSamples = audibleTailSamples (hall);
    // In series the hall goes on ringing after the room's tail has fed it, so the two lengths add:
    // 8000 and 9000 give 17000, against 9000 side by side. A series control still gliding down
    // counts as series.
    const auto inSeries = params.series || seriesSmoother.above (0.0);
    return inSeries ? roomSamples + hallSamples : std::max (roomSamples, hallSamples);
}

// Empties the sound held in the networks and shelves but leaves settings and smoothers alone,
// unlike reset.
void RoomHallEngine::Pair::silence() noexcept
{
    room.silence();
    hall.silence();
    for (auto* shelf : {&lowShelfL, &highShelfL, &lowShelfR, &highShelfR})
        shelf->state = 0.0;
}

// Steps both output smoothers, so it must be called once per sample. The output gain stays in the
// member gain, and wet receives it times the mix curve.
void RoomHallEngine::Pair::gains (float& wet) noexcept
{
    gain = outputGainSmoother.next();
    const float m = mixSmoother.next();
    if (! exactlyEqual (m, mixInUse))
    {
        mixInUse = m;
        wetCurveInUse = std::sin (m * halfPi<float>);
    }
    // The sine curve gives 0.7071 at a mix of 0.5 and 1 at full mix. A mix of 0 gives exact
    // silence.
    wet = m <= 0.0f ? 0.0f : wetCurveInUse * gain;
}

void RoomHallEngine::Pair::tick (float inL, float inR, float& outL, float& outR) noexcept
{
    process (&inL, &inR, &outL, &outR, 1);
}

void RoomHallEngine::Pair::process (const float* inL, const float* inR, float* outL, float* outR,
                                    int numSamples) noexcept
{
    // Cut into pieces because processRun keeps its signals in stack arrays of maxBlock samples.
    for (int start = 0; start < numSamples; start += ReverbEngine::maxBlock)
    {
        const int count = std::min (ReverbEngine::maxBlock, numSamples - start);
        processRun (inL + start, inR + start, outL + start, outR + start, count);
    }
}

void RoomHallEngine::Pair::processRun (const float* inL, const float* inR, float* outL, float* outR,
                                       int count) noexcept
{
    constexpr int most = ReverbEngine::maxBlock;
    float roomGains[most]{}, hallGains[most]{};
    for (int j = 0; j < count; ++j)
    {
        const float roomLogGain = roomGainSmoother.next();
        const float hallLogGain = hallGainSmoother.next();
        if (! exactlyEqual (roomLogGain, roomLogGainInUse))
        {
            roomLogGainInUse = roomLogGain;
            roomGainInUse = std::exp (roomLogGain);
        }
        if (! exactlyEqual (hallLogGain, hallLogGainInUse))
        {
            hallLogGainInUse = hallLogGain;
            hallGainInUse = std::exp (hallLogGain);
        }
        roomGains[j] = roomGainInUse;
        hallGains[j] = hallGainInUse;
    }

    float roomL[most], roomR[most];
    room.process (inL, inR, roomL, roomR, roomGains, count);

    float hallInL[most], hallInR[most];
    for (int j = 0; j < count; ++j)
    {
        const float s = seriesSmoother.next();
        // At s = 0 both engines hear the same input; at s = 1 the hall hears only the room.
        hallInL[j] = inL[j] * (1.0f - s) + roomL[j] * s;
        hallInR[j] = inR[j] * (1.0f - s) + roomR[j] * s;
    }
    float hallL[most], hallR[most];
    hall.process (hallInL, hallInR, hallL, hallR, hallGains, count);

    for (int j = 0; j < count; ++j)
    {
        const float b = blendSmoother.next();
        const float yL = roomL[j] * (1.0f - b) + hallL[j] * b;
        const float yR = roomR[j] * (1.0f - b) + hallR[j] * b;

        const auto voicedL =
            static_cast<float> (highShelfL.process (static_cast<float> (lowShelfL.process (yL))));
        const auto voicedR =
            static_cast<float> (highShelfR.process (static_cast<float> (lowShelfR.process (yR))));

        // n keeps the power of two uncorrelated channels of equal level for any width.
        const float w = widthSmoother.next();
        const float side = (voicedL - voicedR) * 0.5f * w;
        // At width 1, n is 1 and each channel comes out as it went in. At width 0 the side
        // vanishes, n is 1.414 and both outputs are 0.7071 times the channel sum.
        const float n = std::sqrt (2.0f / (1.0f + w * w));
        const float mid = (voicedL + voicedR) * 0.5f * n;
        outL[j] = mid + side * n;
        outR[j] = mid - side * n;
    }
}

void RoomHallEngine::Pair::reset() noexcept
{
    handover.reset();
    gain = 1.0f;
    for (auto* smoother : {&roomGainSmoother, &hallGainSmoother, &blendSmoother, &widthSmoother,
                           &seriesSmoother, &mixSmoother, &outputGainSmoother})
        smoother->clear();
    params = RoomHallParams{};
    for (auto* shelf : {&lowShelfL, &highShelfL, &lowShelfR, &highShelfR})
        shelf->state = 0.0;
    room.reset();
    hall.reset();
    // Only the cached gains are dropped; the reference powers from prepare stay, so the next set
    // can compute afresh.
    roomLoudness.valid = hallLoudness.valid = false;
}

RoomHallEngine::RoomHallEngine() = default;

// Compares without tolerance, so the smallest change in any setting counts as different.
bool RoomHallEngine::same (const RoomHallParams& a, const RoomHallParams& b) noexcept
{
    return a.room == b.room && a.hall == b.hall && exactlyEqual (a.blend, b.blend) && a.series == b.series &&
           exactlyEqual (a.width, b.width);
}

void RoomHallEngine::reset() noexcept
{
    for (auto& pair : pairs)
        pair.reset();
    active = 0;
    crossfading = false;
    quietCount = 0;
    tailCountdown = 0;
    inputPower = 0.0;
    duckEnvelope = 0.0f;
    primed = false;
    asleep = false;
    sleepGate.reset();
    tailGain = 1.0f;
    tailGainStep = 0.0f;
    tailShutForRun = false;
}

void RoomHallEngine::clearTails() noexcept
{
    // Resting networks hold nothing; a fade now would only dip the next onset.
    if (asleep)
        return;
    // Only starts the fade; advanceTailFade carries it out sample by sample.
    tailGainStep = -tailFadeStep;
}

// Returns the tail's gain for the next sample. Away from a fade the step is 0 and the result stays
// at 1.
float RoomHallEngine::advanceTailFade() noexcept
{
    if (tailShutForRun)
        return 0.0f;
    tailGain += tailGainStep;
    if (tailGain <= 0.0f)
    {
        // The networks are emptied only once the gain is at zero, so the cut is not heard. The
        // step then turns upward, but the result stays at 0 and tailGain stands still for as long
        // as tailShutForRun is set.
        silenceTails();
        tailGain = 0.0f;
        tailGainStep = tailFadeStep;
        tailShutForRun = true;
    }
    else if (tailGain >= 1.0f)
    {
        tailGain = 1.0f;
        tailGainStep = 0.0f;
    }
    return smoothstep (tailGain);
}

// Covers every pair, not just the active one, so a pair on its way out of a crossfade leaves no
// tail either.
void RoomHallEngine::silenceTails() noexcept
{
    for (auto& pair : pairs)
        pair.silence();
}

} // namespace praxle::dsp
