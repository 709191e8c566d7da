/*
 * Runs a stereo feedback delay network in blocks of at most maxBlock samples. planRun first
 * advances the controls through the block and stores them per sample in plans, along with the
 * pre-delayed, diffused input. independentSamples then cuts the block into runs so short that no
 * read needs a sample written in the same run, and runLoops reads, filters, mixes, taps and writes
 * each run. That order is binding: the run length depends on the plans, and the reads on the lines
 * as the previous run left them.
 */
#include "dsp/ReverbEngine.h"

#include "dsp/DspMath.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace praxle::dsp
{

namespace
{
constexpr float injectionScale = 0.17677669f; // 1 / sqrt(32), as in the mix
constexpr double motionSamplesAt441 = 6.0;    // modulation depth of motion 1 at 44.1 kHz

/** Entry `i` of one of the engine's per-sample or per-line arrays. The runs and lines count in int, as
    the kernels do; every index here lies within the array. */
template<typename Array>
auto& entry (Array& array, int i) noexcept
{
    return array[static_cast<std::size_t> (i)];
}
} // namespace

// Skips the glides and crossfades: each from equals its to and each fade sits at its end value 1.
// primed stays set here, because retargetLoopFilters still needs it to give all lines their decay
// targets.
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

// Returns true only on the sample where a size crossfade starts. A size requested during freeze is
// not lost: sizeTo keeps the old value, so the difference is still there once the ramp is back at
// 0.
bool ReverbEngine::advanceFreezeAndSize (float size) noexcept
{
    if (params.freeze)
    {
        freezeRamp = std::min (freezeRamp + freezeStep, 1.0f);
        return false;
    }
    // A size change waits until the engine is fully unfrozen and no size crossfade runs.
    const bool sizeChange = freezeRamp <= 0.0f && sizeFade >= 1.0f && std::abs (size - sizeTo) > 0.0001f;
    if (sizeChange)
    {
        // The previous fade has ended, so sizeTo is what sounds now and can become the start
        // without a jump. A move from 0.3 to 0.5 followed by 0.6 in mid-fade first completes 0.5,
        // then fades from 0.5 to 0.6.
        sizeFrom = sizeTo;
        sizeTo = size;
        sizeFade = 0.0f;
    }
    freezeRamp = std::max (freezeRamp - freezeStep, 0.0f);
    return sizeChange;
}

void ReverbEngine::startPreDelayChange (float preDelaySamples) noexcept
{
    // The comparison is with the delay in use, not with the last request, so a slow drift still
    // gets through once it adds up to more than half a sample.
    if (preDelayFade >= 1.0f && std::abs (preDelaySamples - preDelayTo) > 0.5f)
    {
        preDelayFrom = preDelayTo;
        preDelayTo = preDelaySamples;
        preDelayFade = 0.0f;
        // The tiny start value keeps the divisor in readPreDelay above zero on the first samples
        // of a fade, even if both taps are silent.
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
    // Running averages of each tap's energy and of their product. Both channels feed one set, so
    // left and right get the same gains and the stereo balance holds during the fade.
    energyFrom += c * (static_cast<double> (aL) * aL + static_cast<double> (aR) * aR - energyFrom);
    energyTo += c * (static_cast<double> (bL) * bL + static_cast<double> (bR) * bR - energyTo);
    crossEnergy += c * (static_cast<double> (aL) * bL + static_cast<double> (aR) * bR - crossEnergy);

    // Equal-power crossfade corrected for the measured correlation of the two taps, so that neither
    // correlated nor uncorrelated material changes level.
    const double rho = std::clamp (crossEnergy / std::sqrt (energyFrom * energyTo), 0.0, 1.0);
    const double theta = halfPi<double> * preDelayFade;
    const double cosTheta = std::cos (theta);
    const double sinTheta = std::sin (theta);
    // Halfway, cosine and sine are both 0.7071. Identical taps (rho 1) add up to 1.414 and norm is
    // 0.7071, giving 1; unrelated taps (rho 0) add in power to 1 and norm stays 1.
    const double norm = 1.0 / std::sqrt (1.0 + 2.0 * rho * cosTheta * sinTheta);
    xL = static_cast<float> ((aL * cosTheta + bL * sinTheta) * norm);
    xR = static_cast<float> ((aR * cosTheta + bR * sinTheta) * norm);
    // Stepping after use makes the first sample of a fade play the old tap alone, so the change
    // starts without a click.
    preDelayFade = std::min (preDelayFade + preDelayFadeStep, 1.0f);
}

void ReverbEngine::diffuse (float* xL, float* xR, int count) noexcept
{
    float gain[maxBlock], cosTheta[maxBlock], sinTheta[maxBlock];
    for (int j = 0; j < count; ++j)
    {
        diffusionSmoother.target = params.diffusion;
        diffusionSmoother.step();
        const auto d = static_cast<float> (diffusionSmoother.value);
        // The sine and cosine are recomputed only when the smoothed value has moved. The cached
        // pair lives in members, so a settled control costs nothing in later blocks either.
        if (! exactlyEqual (d, diffusionInUse))
        {
            diffusionInUse = d;
            diffusionCos = std::cos (0.3f * d);
            diffusionSin = std::sin (0.3f * d);
        }
        // For d from 0 to 1 the gain runs from 0.2 to 0.7, so the diffusers never drop to zero
        // gain in that range.
        gain[j] = 0.5f * d + 0.2f;
        cosTheta[j] = diffusionCos;
        sinTheta[j] = diffusionSin;
    }
    // Stage by stage over the run, so each stage's lines and coefficients stay in registers and cache.
    for (auto& stage : diffusers)
        stage.process (xL, xR, gain, cosTheta, sinTheta, count);
}

void ReverbEngine::retargetLoopFilters (const SamplePlan& plan) noexcept
{
    const float scaleTo = plan.scaleTo;
    // Loop times depend on the size, so a size change marks every line; all have new targets 32
    // samples later.
    if (plan.sizeChange)
        decayUpdateMask = 0xffffffffu;
    const auto setTargetOf = [this, scaleTo] (int k)
    {
        // scaleTo already contains the sample rate, so dividing by it leaves a time that depends
        // only on the table length and the size. The busy bit set below makes filterLines follow
        // the glide to the new target.
        const double loopSeconds = static_cast<double> (entry (lengths, k)) * scaleTo / sampleRate;
        entry (decays, k).setTarget (loopSeconds, decayLow, decayMid, decayHigh, lowXover, highXover);
        busyFilters |= 1u << k;
    };

    if (primed)
    {
        for (int k = 0; k < fdnLineCount; ++k)
            setTargetOf (k);
        decayUpdateMask = 0;
        primed = false;
    }
    else
    {
        const auto k = static_cast<int> (decayUpdateCounter % fdnLineCount);
        if ((decayUpdateMask >> k) & 1u)
        {
            setTargetOf (k);
            decayUpdateMask &= ~(1u << k);
        }
    }
    ++decayUpdateCounter;
}

// Takes a snapshot of where each line's buffer and write position are. It must be renewed before
// every run, since writeRun moves the positions.
void ReverbEngine::refreshLineBank() noexcept
{
    for (std::size_t k = 0; k < fdnLineCount; ++k)
    {
        lineBank.data[k] = lines[k].data();
        lineBank.writeIndex[k] = static_cast<unsigned> (lines[k].writePosition());
    }
}

void ReverbEngine::modulateRun (int first, int count, double* delays) noexcept
{
    double depths[maxBlock];
    float scales[maxBlock];
    for (int j = 0; j < count; ++j)
    {
        depths[j] = entry (plans, first + j).depth;
        scales[j] = entry (plans, first + j).scaleTo;
    }
    kernels->modulate32 (mods, depths, scales, lengths.data(), count, delays);
}

void ReverbEngine::readBandLimited (const RunDelays& delays, int count, RunReads& out) noexcept
{
    if (count == 1)
    {
        kernels->readLines32 (lineBank, delays[0].data(), out[0].data());
        return;
    }
    // Line by line, then back to sample by sample (the run's scratch rows are square).
    kernels->readLineRuns (lineBank, delays[0].data(), count, lineRuns[0].data());
    // The same transpose as in writeRun, used the other way round: the rows going in are lines,
    // hence fdnLineCount rows instead of count.
    kernels->linesFromSamples (lineRuns[0].data(), fdnLineCount, out[0].data());
}

// Fills mixed with one row of line outputs per sample, blended from up to three reads: the new
// size, the outgoing size and the frozen taps. Each sample's plan decides which of them count.
void ReverbEngine::readRun (int first, int count) noexcept
{
    // A size crossfade also reads the outgoing size at each sample's own offsets, so while one runs the
    // modulation moves a sample at a time.
    const bool sizeFading = std::any_of (plans.begin() + first, plans.begin() + first + count,
                                         [] (const SamplePlan& plan) { return plan.sizeFade < 1.0f; });
    if (sizeFading)
        for (int j = 0; j < count; ++j)
        {
            const SamplePlan& plan = entry (plans, first + j);
            modulateRun (first + j, 1, entry (runDelays, j).data());
            if (plan.sizeFade < 1.0f)
                for (std::size_t k = 0; k < fdnLineCount; ++k)
                    entry (fadingDelays, j)[k] =
                        static_cast<double> (lengths[k] * plan.scaleFrom) + mods.offset[k];
        }
    else
        modulateRun (first, count, runDelays[0].data());

    bool bandLimited = false;
    for (int j = 0; j < count; ++j)
    {
        const SamplePlan& plan = entry (plans, first + j);
        bandLimited = bandLimited || plan.freeze < 1.0f;
        // The capture has to come before the frozen read of the same sample. Rounding, say 812.4
        // to 812, puts the linear read exactly on a stored sample, so interpolation does not dull
        // the loop on each pass.
        if (plan.capture)
            for (std::size_t k = 0; k < fdnLineCount; ++k)
                frozenDelay[k] = static_cast<float> (std::round (entry (runDelays, j)[k]));
        if (plan.freeze > 0.0f)
            for (std::size_t k = 0; k < fdnLineCount; ++k)
                entry (frozenReads, j)[k] =
                    lines[k].readLinear (lines[k].linearTap (frozenDelay[k]), static_cast<std::size_t> (j));
    }

    if (bandLimited)
        readBandLimited (runDelays, count, mixed);
    if (sizeFading)
        readBandLimited (fadingDelays, count, fadingReads);

    for (int j = 0; j < count; ++j)
    {
        const SamplePlan& plan = entry (plans, first + j);
        auto& out = entry (mixed, j);
        // If the whole run is frozen, mixed was never filled by the band-limited read, so this row
        // must be replaced, not blended.
        if (plan.freeze >= 1.0f)
        {
            out = entry (frozenReads, j);
            continue;
        }
        if (plan.sizeFade < 1.0f)
            for (std::size_t k = 0; k < fdnLineCount; ++k)
                out[k] = out[k] * plan.sizeWeight + entry (fadingReads, j)[k] * (1.0f - plan.sizeWeight);
        // A freeze of 0.25 gives three quarters of the moving read and one quarter of the frozen
        // one.
        if (plan.freeze > 0.0f)
            for (std::size_t k = 0; k < fdnLineCount; ++k)
                out[k] += plan.freeze * (entry (frozenReads, j)[k] - out[k]);
    }
}

// Filters one sample of all lines in place and advances the coefficient glides by one step, so it
// must be called once per sample.
void ReverbEngine::filterLines (float freeze, float* io) noexcept
{
    for (std::uint32_t busy = busyFilters; busy != 0; busy &= busy - 1)
    {
        const int k = std::countr_zero (busy);
        entry (decays, k).setCallsSinceReset (samplesSinceReset);
        if (entry (decays, k).advanceCoefficients())
        {
            const LoopFilterCoefficients<float> c = entry (decays, k).coefficients();
            const float values[ThreeBandDecay::parameterCount] = {c.a, c.b, c.c, c.e, c.f, c.g, c.gain};
            for (std::size_t i = 0; i < ThreeBandDecay::parameterCount; ++i)
                filterCoefficients[i][k] = values[i];
        }
        if (entry (decays, k).isIdle())
            busyFilters &= ~(1u << k);
    }
    ++samplesSinceReset;

    if (freeze <= 0.0f)
    {
        kernels->loopFilters32 (io, 1, &filterCoefficients[0][0], &filterState[0][0]);
        return;
    }
    // The filters keep running while freeze fades them out, so their state stays current.
    alignas (32) float filtered[fdnLineCount];
    std::copy (io, io + fdnLineCount, filtered);
    kernels->loopFilters32 (filtered, 1, &filterCoefficients[0][0], &filterState[0][0]);
    // At freeze 1 the input passes unfiltered, so the held loop loses nothing to the decay
    // filters.
    for (std::size_t k = 0; k < fdnLineCount; ++k)
        io[k] += (1.0f - freeze) * (filtered[k] - io[k]);
}

// True only if the per-sample path would do nothing but filter. A sizeChange inside the run counts
// too, because it would set the mask midway.
bool ReverbEngine::loopFiltersSettled (int first, int count) const noexcept
{
    if (primed || busyFilters != 0 || decayUpdateMask != 0)
        return false;
    for (int j = first; j < first + count; ++j)
        if (entry (plans, j).sizeChange || entry (plans, j).freeze > 0.0f)
            return false;
    return true;
}

void ReverbEngine::filterRun (int first, int count) noexcept
{
    if (loopFiltersSettled (first, count))
    {
        // No target to take and no glide or freeze to follow: the bank filters the whole run in one pass.
        kernels->loopFilters32 (mixed[0].data(), count, &filterCoefficients[0][0], &filterState[0][0]);
        // Both counters move on as if each sample had been handled singly, so the turn of the
        // lines and the glide timing are the same on either path.
        decayUpdateCounter += static_cast<std::uint32_t> (count);
        samplesSinceReset += static_cast<std::uint32_t> (count);
        return;
    }
    for (int j = 0; j < count; ++j)
    {
        const SamplePlan& plan = entry (plans, first + j);
        retargetLoopFilters (plan);
        filterLines (plan.freeze, entry (mixed, j).data());
    }
}

// Advances the controls sample by sample and leaves the results in plans, so the later stages can
// work through a run in any order they need.
void ReverbEngine::planRun (const float* inL, const float* inR, const float* inputGain, int count) noexcept
{
    const float r = sampleRate / tableSampleRateHz;
    const float preDelaySamples = std::max (params.preDelay * 0.001f * sampleRate, 1.0f);
    const float size = std::clamp (params.size, 0.0f, 1.0f);
    float xL[maxBlock], xR[maxBlock];
    for (int j = 0; j < count; ++j)
    {
        SamplePlan& plan = entry (plans, j);
        // primed stays true until the loop filters run, after this loop; without the test on j the
        // targets would be taken again at every sample.
        const bool primedNow = primed && j == 0;
        // Tested before the ramp moves, so it holds only on the sample where a freeze starts from
        // zero. If freeze returns while the ramp is still falling, the delays captured earlier
        // stay in use.
        plan.capture = params.freeze && (primedNow || freezeRamp <= 0.0f);
        if (primedNow)
            takeTargetsAtOnce (preDelaySamples, size);
        plan.sizeChange = advanceFreezeAndSize (size);
        plan.freeze = smoothstep (freezeRamp);
        const float dry = 1.0f - plan.freeze;

        startPreDelayChange (preDelaySamples);
        preDelayL.push (inL[j] * dry);
        preDelayR.push (inR[j] * dry);
        readPreDelay (xL[j], xR[j]);

        plan.scaleTo = sizeScale (sizeTo) * r;
        plan.scaleFrom = sizeScale (sizeFrom) * r;
        // Stored before the step, so the first sample of a fade has weight 0 and still plays the
        // old size alone.
        plan.sizeFade = sizeFade;
        plan.sizeWeight = smoothstep (sizeFade);
        if (sizeFade < 1.0f)
            sizeFade = std::min (sizeFade + sizeFadeStep, 1.0f);

        motionSmoother.target = params.motion;
        motionSmoother.step();
        plan.depth = motionSmoother.value * motionSamplesAt441 * r;
    }

    diffuse (xL, xR, count);

    for (int j = 0; j < count; ++j)
    {
        // The signs are +-1, so scaling the two inputs first gives the very same products.
        const float injectGain = (1.0f - entry (plans, j).freeze) * injectionScale * inputGain[j];
        entry (plans, j).injectL = xL[j] * injectGain;
        entry (plans, j).injectR = xR[j] * injectGain;
    }
}

// Returns how many samples from first can be read before any is written, from 1 to count.
int ReverbEngine::independentSamples (int first, int count) const noexcept
{
    if (count == 1)
        return 1;
    // A read made j samples into a run touches only samples pushed before the run while its newest tap,
    // delay - (fdnCentreTap) samples back, is older than j; the delays move by at most maxStep per sample.
    float shortestScale = entry (plans, first).scaleTo;
    bool frozen = false;
    for (int j = first; j < first + count; ++j)
    {
        shortestScale = std::min (shortestScale, entry (plans, j).scaleTo);
        if (entry (plans, j).sizeFade < 1.0f)
            shortestScale = std::min (shortestScale, entry (plans, j).scaleFrom);
        frozen = frozen || entry (plans, j).freeze > 0.0f;
    }
    double widestOffset = 0.0;
    for (std::size_t k = 0; k < fdnLineCount; ++k)
        widestOffset = std::max (widestOffset, std::abs (mods.offset[k]));
    // Takes off the widest offset now, the most the modulation can move over the whole count, and
    // one sample to spare. Using the full count keeps the result on the short side if the run is
    // then cut.
    double shortest =
        static_cast<double> (shortestScale * shortestLoopLength) - widestOffset - count * mods.maxStep - 1.0;
    // Frozen taps read at their captured delays, which the current scales do not bound.
    if (frozen)
        for (std::size_t k = 0; k < fdnLineCount; ++k)
            shortest = std::min (shortest, static_cast<double> (frozenDelay[k]) - 1.0);
    const double room = shortest - fdnShortestDelaySamples;
    // A room of 20.7 for 32 samples gives a run of 20. The lower limit of 1 makes process advance
    // each time, and one sample is always possible because its reads come before its writes.
    return room >= count ? count : std::max (1, static_cast<int> (room));
}

void ReverbEngine::runLoops (int first, int count, float* outL, float* outR) noexcept
{
    // None of the run's reads depends on what the run writes, so the reads come first, line by line, and
    // the writes wait until its end.
    refreshLineBank();
    readRun (first, count);
    filterRun (first, count);
    const float* signs = mixSigns.data();
    for (int j = 0; j < count; ++j)
    {
        const SamplePlan& plan = entry (plans, first + j);
        float* o = entry (mixed, j).data();
        kernels->hadamard32 (o, signs);
        float sums[2];
        // The outputs are tapped after the mix but before the new input is added, so no undelayed
        // input reaches them.
        kernels->dotPair32 (o, kTapL.data(), kTapR.data(), sums);
        outL[first + j] = dcBlockL.process (sums[0]);
        outR[first + j] = dcBlockR.process (sums[1]);

        // Even lines take the left input, odd lines the right; the signs are +-1, so the products are
        // those of scaling the input by its sign.
        alignas (32) float injected[fdnLineCount];
        for (std::size_t k = 0; k < fdnLineCount; k += 2)
        {
            injected[k] = plan.injectL;
            injected[k + 1] = plan.injectR;
        }
        for (std::size_t k = 0; k < fdnLineCount; ++k)
            o[k] += injected[k] * kSignIn[k];
    }
    writeRun (count);
}

void ReverbEngine::writeRun (int count) noexcept
{
    if (count == 1)
    {
        for (std::size_t k = 0; k < fdnLineCount; ++k)
            lines[k].push (mixed[0][k]);
        return;
    }
    kernels->linesFromSamples (mixed[0].data(), count, lineRuns[0].data());
    for (std::size_t k = 0; k < fdnLineCount; ++k)
        lines[k].pushBlock (lineRuns[k].data(), static_cast<std::size_t> (count));
}

// The input and gains of a block are read in planRun before any output of that block is written,
// so the output may use the same buffers as the input.
void ReverbEngine::process (const float* inL, const float* inR, float* outL, float* outR,
                            const float* inputGain, int numSamples) noexcept
{
    for (int start = 0; start < numSamples; start += maxBlock)
    {
        const int count = std::min (maxBlock, numSamples - start);
        planRun (inL + start, inR + start, inputGain + start, count);
        for (int done = 0; done < count;)
        {
            const int run = independentSamples (done, count - done);
            runLoops (done, run, outL + start, outR + start);
            done += run;
        }
    }
}

void ReverbEngine::process (float inL, float inR, float& outL, float& outR, float inputGain) noexcept
{
    process (&inL, &inR, &outL, &outR, &inputGain, 1);
}

} // namespace praxle::dsp
