#pragma once

#include "dsp/DecayModel.h"
#include "dsp/DelayLine.h"
#include "dsp/EngineParams.h"
#include "dsp/FdnGeometry.h"
#include "dsp/KernelSet.h"
#include "dsp/Network.h"
#include "dsp/Smoother.h"
#include "dsp/StereoAllpass.h"
#include "dsp/ThreeBandDecay.h"

#include <array>
#include <cstdint>

namespace praxle::dsp
{

/** One stereo feedback-delay-network reverberator: pre-delay, an eight-stage rotated allpass diffuser,
    32 modulated delay lines with three-band loss filters, an orthogonal Hadamard mix, two output taps and
    DC blockers. Sizes, decays, pre-delay, diffusion, motion and freeze glide while the tail rings. */
class ReverbEngine
{
public:
    /** Which loop-length table and feedback sign set the engine uses. */
    using Network = dsp::Network;

    static constexpr int diffuserStageCount = 8;
    using LineTable = std::array<float, fdnLineCount>;

    /** Room network loop lengths, samples at 44.1 kHz (all prime). */
    static const LineTable baseLengths;
    /** Hall network loop lengths, samples at 44.1 kHz. */
    static const LineTable hallLengths;
    /** Modulation noise smoothing time per line at rate 1, milliseconds. */
    static const LineTable modSmoothMs;
    /** Sign of the input injected into each line. */
    static const LineTable kSignIn;
    /** Signs of the lines in the left and right output taps. */
    static const LineTable kTapL;
    static const LineTable kTapR;
    /** Signs applied to the filtered line outputs before the mix: the hall network's sign set. */
    static const LineTable hallMixSigns;

    /** First-order DC blocker with a corner near 12 Hz. */
    struct DcBlocker
    {
        float coef = 0.9985f;
        float lastIn = 0.0f;
        float lastOut = 0.0f;

        float process (float x) noexcept
        {
            const float y = 0.5f * (1.0f + coef) * (x - lastIn) + coef * lastOut;
            lastIn = x;
            lastOut = y;
            return y;
        }
    };

    /** The tables that make a network: its loop lengths and the signs on its lines before the mix. */
    struct NetworkConfig
    {
        /** The network these tables belong to; the decay model finds the same tables under this name. */
        Network network = Network::room;
        /** Loop lengths, samples at 44.1 kHz. */
        LineTable lengths{};
        /** Sign (+1 or -1) applied to each line's filtered output before the mix. */
        LineTable mixSigns{};
    };

    /** The tables of the room or the hall network. */
    static NetworkConfig configFor (Network network);

    ReverbEngine();

    /** Sizes everything for `sampleRate` Hz and the network's tables, derives and resets. Allocates. */
    void prepare (double sampleRate, const NetworkConfig& config);

    /** Sizes everything for `newSampleRate` Hz and one of the two networks, derives and resets. Allocates. */
    void prepare (double newSampleRate, Network newNetwork)
    {
        prepare (newSampleRate, configFor (newNetwork));
    }

    /** Silences the engine; the next sample takes all targets at once. */
    void reset() noexcept;

    /** Silences the engine as reset() does, keeping its controls. A frozen engine then takes one silent
        sample unfrozen, so that its freeze engages anew and captures what comes in, as switching freeze
        on does. */
    void silence() noexcept;

    /** Takes new controls. A change of a decay control gives every loop filter a new target over the
        next 32 samples, and the loop decay is solved anew only when a decay control or the size changed;
        the other controls glide or crossfade from the next sample on. */
    void setControls (const EngineParams& controls) noexcept;

    /** Processes one stereo sample; `inputGain` scales the signal injected into the loops. */
    void process (float inL, float inR, float& outL, float& outR, float inputGain) noexcept;

    /** Processes `numSamples` stereo samples, exactly as that many single-sample calls would;
        `inputGain` holds each sample's gain on the injected signal. */
    void process (const float* inL, const float* inR, float* outL, float* outR, const float* inputGain,
                  int numSamples) noexcept;

    /** Samples whose loop reads are planned together: short enough for their working set to stay in
        the first-level cache. */
    static constexpr int maxBlock = 32;
    static_assert (maxBlock == fdnLineCount, "a run's samples and lines transpose as a square");

    /** Runs the hot loops with `chosen` instead of the fastest kernel set this CPU supports. */
    void useKernelSet (const KernelSet& chosen) noexcept { kernels = &chosen; }

    /** The loop-length table of a network, samples at 44.1 kHz. */
    static const LineTable& lengthsFor (Network network);

    /** The controls last given to setControls. */
    const EngineParams& controls() const noexcept { return params; }

    /** The sample rate the engine was prepared for, Hz. */
    float sampleRateHz() const noexcept { return sampleRate; }

    /** The band decays (seconds) and crossovers (Hz) the loop filters are designed for: decayMid is the
        solved loop mid setting in use, the others are derived from the controls as deriveDecaySettings
        gives them. */
    EngineDecaySettings loopDecaySettings() const noexcept
    {
        return {decayMid, decayLow, decayHigh, lowXover, highXover};
    }

    /** The modulation speed multiplier in use: motionRate held within 0.1 ... 8. */
    float modulationRate() const noexcept { return modRate; }

    /** The per-line modulation state: seeds, offsets in samples, the largest offset step per sample. */
    const LineModulators& modulators() const noexcept { return mods; }

    /** True while a size change crossfades between the old and the new loop delays. */
    bool sizeCrossfadeRunning() const noexcept { return sizeFade < 1.0f; }

    /** The longest pre-delay the output may still carry, samples (1 at least): the requested one, the one
        in use and, while a pre-delay change crossfades, the one being faded out. */
    float longestPreDelaySamples() const noexcept;

private:
    /** Recomputes the working values from `params`; solves the loop decay only when a decay control or
        the size changed. */
    void updateDerived() noexcept;

    float sampleRate = 44100.0f;
    float decayMid = 2.5f;  // loop mid decay in use, s
    float decayLow = 2.5f;  // s
    float decayHigh = 2.5f; // s
    float modRate = 1.0f;
    float lowXover = 400.0f;   // Hz
    float highXover = 3500.0f; // Hz
    /** The rate, the size and the decay controls a loop-decay solution was made for. */
    using DecayKey = std::array<float, 2 + decayControls.size()>;
    DecayKey decayKey{};          // of the last loop-decay solution
    float cachedLoopDecay = 2.5f; // s
    EngineParams params;
    std::array<DelayLine, fdnLineCount> lines;
    std::array<StereoAllpass, diffuserStageCount> diffusers;
    std::array<ThreeBandDecay, fdnLineCount> decays;
    DcBlocker dcBlockL;
    DcBlocker dcBlockR;
    DelayLine preDelayL;
    DelayLine preDelayR;
    Smoother diffusionSmoother;
    Smoother motionSmoother;
    LineTable frozenDelay{}; // samples
    float freezeRamp = 0.0f;
    float freezeStep = 0.0005f;
    float preDelayFrom = 1.0f; // samples
    float preDelayTo = 1.0f;   // samples
    float preDelayFade = 1.0f;
    float preDelayFadeStep = 0.001f;
    double energyFrom = 1e-12;
    double energyTo = 1e-12;
    double crossEnergy = 0.0;
    double energyCoef = 0.004;
    float sizeFrom = 0.5f;
    float sizeTo = 0.5f;
    float sizeFade = 1.0f;
    float sizeFadeStep = 0.001f;
    std::uint32_t decayUpdateCounter = 0;
    std::uint32_t decayUpdateMask = 0xffffffffu;
    bool primed = true;
    LineModulators mods; // per-line delay modulation, bounded in speed by the pitch drift
    LineTable lengths{}; // samples at 44.1 kHz
    Network network = Network::room;
    LineTable mixSigns{}; // the network's signs before the mix

    /** What the input side of one sample hands to the loops. */
    struct SamplePlan
    {
        float injectL;    // diffused input into the even lines, scaled for injection (sign not applied)
        float injectR;    // and into the odd lines
        float freeze;     // smoothstep of the freeze ramp
        float scaleTo;    // loop delay scale of the current size
        float scaleFrom;  // and of the size being faded out
        float sizeFade;   // size crossfade position before this sample's step (1: none running)
        float sizeWeight; // smoothstep of sizeFade
        double depth;     // modulation depth, samples
        bool capture;     // take new frozen delays this sample
        bool sizeChange;  // a size crossfade starts: every loop filter needs a new target
    };

    void takeTargetsAtOnce (float preDelaySamples, float size) noexcept;
    /** Advances the freeze ramp; true when a size crossfade starts. */
    bool advanceFreezeAndSize (float size) noexcept;
    void startPreDelayChange (float preDelaySamples) noexcept;
    void readPreDelay (float& xL, float& xR) noexcept;
    void diffuse (float* xL, float* xR, int count) noexcept;
    /** Runs the input side (pre-delay, diffuser, glides) of up to maxBlock samples and plans their loop
        steps. */
    void planRun (const float* inL, const float* inR, const float* inputGain, int count) noexcept;
    /** How many of the planned samples from `first` on can read their lines before any of them writes. */
    int independentSamples (int first, int count) const noexcept;
    /** Runs the loops for `count` planned samples from `first` on: reads and filters the whole run, mixes
        sample by sample, then writes each line's run at once. */
    void runLoops (int first, int count, float* outL, float* outR) noexcept;
    /** The loop filters over the reads of the `count` planned samples from `first` on, in `mixed`: sample
        by sample while a coefficient may move or freeze fades them, otherwise the whole run at once. */
    void filterRun (int first, int count) noexcept;
    /** True when nothing will move the loop filters' coefficients over those samples. */
    bool loopFiltersSettled (int first, int count) const noexcept;
    /** Writes the run's samples from `mixed` into the lines. */
    void writeRun (int count) noexcept;
    void retargetLoopFilters (const SamplePlan& plan) noexcept;
    void refreshLineBank() noexcept;
    /** Moves the modulation through the `count` planned samples from `first` on, their delays into `delays`
        (a row of 32 per sample). */
    void modulateRun (int first, int count, double* delays) noexcept;
    /** Reads every line for each of the `count` planned samples from `first` on, into `mixed`: the
        band-limited reads of the whole run first, then the size and freeze crossfades sample by sample. */
    void readRun (int first, int count) noexcept;
    using RunDelays = std::array<std::array<double, fdnLineCount>, maxBlock>;
    using RunReads = std::array<std::array<float, fdnLineCount>, maxBlock>;
    /** The band-limited reads of a run of `count` samples at `delays`, sample by sample, into `out`. */
    void readBandLimited (const RunDelays& delays, int count, RunReads& out) noexcept;
    void filterLines (float freeze, float* io) noexcept;

    // The loop filters run as one 32-lane bank; each ThreeBandDecay drives the glide of its lane.
    alignas (32) float filterCoefficients[ThreeBandDecay::parameterCount][fdnLineCount]{};
    alignas (32) float filterState[8][fdnLineCount]{};
    // Loop filters whose coefficients may still move (bit k for filter k): idle ones are skipped and
    // told the number of samples since reset when they wake up.
    std::uint32_t busyFilters = 0;
    std::uint32_t samplesSinceReset = 0;
    // The feedback lines as the read kernels see them; ring positions are refreshed before each read.
    FdnLineBank lineBank;
    const KernelSet* kernels = &fastestKernelSet();
    float diffusionInUse = -1.0f; // diffusion the rotation below was computed for
    float diffusionCos = 1.0f;
    float diffusionSin = 0.0f;
    float shortestLoopLength = 0.0f; // samples at 44.1 kHz
    std::array<SamplePlan, maxBlock> plans{};
    // The mixed line outputs of a run, sample by sample, before they are written back.
    alignas (32) RunReads mixed{};
    // A run's read positions, sample by sample; those of the size being faded out; and what their reads and
    // the frozen reads give. Rows past the run hold earlier numbers, which the group reads may touch.
    alignas (64) RunDelays runDelays{};
    alignas (64) RunDelays fadingDelays{};
    alignas (32) RunReads fadingReads{};
    alignas (32) RunReads frozenReads{};
    // The same, line by line, as they are written.
    alignas (32) std::array<std::array<float, maxBlock>, fdnLineCount> lineRuns{};
};

} // namespace praxle::dsp
