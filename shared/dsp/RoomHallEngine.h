#pragma once

#include "dsp/DspMath.h"
#include "dsp/ReverbEngine.h"
#include "dsp/RoomHallParams.h"
#include "dsp/SleepGate.h"
#include "dsp/Smoother.h"
#include "dsp/VoicingShelf.h"

#include <array>
#include <cstdint>

namespace praxle::dsp
{

/** Two room/hall pairs, so that new settings can start in a fresh pair while the old tail is handed over,
    with the switching and ducking state of the plug-in's audio path. */
class RoomHallEngine
{
public:
    /** Keeps an engine's loudness constant while its size and decay move: input gain
        sqrt(reference power / estimated diffuse power), cached per size and weighted decay. */
    struct LoudnessCompensation
    {
        double refPower = 1.0; // diffuse power at which the gain is 1
        float cacheSize = 0.0f;
        float cacheDecay = 0.0f; // s
        float gain = 1.0f;
        bool valid = false;

        /** Log of the input gain of a network at a size (0..1) whose loop filters are designed for
            `decays`. */
        float logGainFor (Network network, float size, const EngineDecaySettings& decays) noexcept;
    };

    /** The complete wet path: room and hall engines in parallel or series, loudness-compensated,
        blended, voiced by two fixed shelves and widened. */
    class Pair
    {
    public:
        Pair();

        /** Prepares the voicing, both engines and the loudness references for `rateHz` Hz. Allocates. */
        void prepare (float rateHz);

        /** Takes new controls; with `snap` the smoothed quantities jump to them. */
        void set (const RoomHallParams& newParams, bool snap) noexcept;

        /** Advances the mix and output-gain smoothers one sample and yields the wet gain (equal-power in
         * mix). */
        void gains (float& wet) noexcept;

        /** Processes one stereo sample into the pair's wet signal (before the wet gain). */
        void tick (float inL, float inR, float& outL, float& outR) noexcept;

        /** Processes `numSamples` stereo samples, exactly as that many tick() calls would. */
        void process (const float* inL, const float* inR, float* outL, float* outR, int numSamples) noexcept;

        /** Runs both engines with `chosen` instead of the fastest kernel set this CPU supports. */
        void useKernelSet (const KernelSet& chosen) noexcept
        {
            room.useKernelSet (chosen);
            hall.useKernelSet (chosen);
        }

        /** Silences the pair and returns every smoother, fade and control to its rest value. */
        void reset() noexcept;

        /** Silences both engines and the voicing, keeping every control, glide and fade; a frozen engine
            freezes anew, so it captures what comes in as switching freeze on does. */
        void silence() noexcept;

        /** The controls last given to set, or the frozen ones that unfreeze keeps. */
        const RoomHallParams& controls() const noexcept { return params; }

        /** Sets where the wet mix (0..1) and the linear output gain glide to. */
        void setOutputTargets (float mix, float outputGain) noexcept;

        /** Jumps the wet mix (0..1) and the linear output gain to these values for the next sample. */
        void snapOutput (float mix, float outputGain) noexcept;

        /** Releases a frozen tail to die away; controls() keeps the frozen settings, so that later
            comparisons still see them. */
        void unfreeze() noexcept;

        /** Samples the pair's tail may still need to reach its output once the input stops: each engine's
            longest pre-delay plus 150 ms, both engines' together while the hall is or may still be fed by
            the room. */
        int tailSamples() const noexcept;

        /** The room engine's smoothed input gain, natural log. */
        float roomLogGain() const noexcept { return roomGainSmoother.current(); }

        /** The diffuse power of the room engine at which its input gain is 1. */
        double roomReferencePower() const noexcept { return roomLoudness.refPower; }

        /** The low and the high voicing shelf of a channel (0 left, 1 right). */
        const ShelfFilter& lowShelf (int channel) const noexcept
        {
            return channel == 0 ? lowShelfL : lowShelfR;
        }
        const ShelfFilter& highShelf (int channel) const noexcept
        {
            return channel == 0 ? highShelfL : highShelfR;
        }

        /** What the audio path around the pairs keeps of this pair while it switches pairs: the pair only
            resets it, RoomHallEngine reads and writes it. */
        struct Handover
        {
            float inputFade = 1.0f;       // input fade position 0..1, before its smoothstep
            float inputFadeTarget = 1.0f; // where the input fade heads, 0 or 1
            double outputEnergy = 0.0;    // smoothed power of the pair's weighted output
            /** Output gain of the energy handover, 0..1: single precision, and it approaches 0 without
                landing on it. RoomHallEngine sets its coefficient. */
            BasicTwoStageSmoother<float, GlideEnd::approaches> gain{1.0f};
            std::int32_t fadeHold = 0; // samples the input fade still waits

            /** Back to rest: full input, no energy, unity gain; the gain's coefficient stays. */
            void reset() noexcept
            {
                inputFade = inputFadeTarget = 1.0f;
                outputEnergy = 0.0;
                gain.snapTo (1.0f);
                fadeHold = 0;
            }
        };
        Handover handover;

    private:
        void processRun (const float* inL, const float* inR, float* outL, float* outR, int count) noexcept;

        ShelfFilter lowShelfL;
        ShelfFilter highShelfL;
        ShelfFilter lowShelfR;
        ShelfFilter highShelfR;
        ReverbEngine room;
        ReverbEngine hall;
        LoudnessCompensation roomLoudness;
        LoudnessCompensation hallLoudness;
        TwoStageSmoother roomGainSmoother; // natural log of the room input gain
        TwoStageSmoother hallGainSmoother; // natural log of the hall input gain
        TwoStageSmoother blendSmoother;
        TwoStageSmoother widthSmoother;
        TwoStageSmoother seriesSmoother;
        TwoStageSmoother mixSmoother;
        TwoStageSmoother outputGainSmoother; // linear
        float gain = 1.0f;                   // smoothed output gain
        RoomHallParams params;

        // Transcendental results kept until their inputs change.
        float roomLogGainInUse = 0.0f;
        float roomGainInUse = 1.0f;
        float hallLogGainInUse = 0.0f;
        float hallGainInUse = 1.0f;
        float mixInUse = 0.0f;
        float wetCurveInUse = 0.0f;
    };

    RoomHallEngine();

    /** True when `a` and `b` sound alike: same engine controls, blend, routing and width (exact comparison).
     */
    static bool same (const RoomHallParams& a, const RoomHallParams& b) noexcept;

    /** Runs every engine with `chosen` instead of the fastest kernel set this CPU supports. */
    void useKernelSet (const KernelSet& chosen) noexcept
    {
        for (auto& pair : pairs)
            pair.useKernelSet (chosen);
    }

    /** Resets both pairs and the switching and ducking state. */
    void reset() noexcept;

    /** Prepares both pairs and the switching, ducking and mix coefficients for `fs` Hz, and resets.
        Allocates. */
    void prepare (float fs);

    /** Processes one block in place with the block's control snapshot: knob movements glide inside the
        active pair; a new `generation` whose sound differs switches to the other, freshly reset pair while
        the old tail is handed over; then ducking, the equal-power dry/wet mix and the output gain.
        After a long silence, once the tail has died away, the networks rest: the output is the dry
        part alone until the first sample above -120 dBFS wakes them within the same block. A frozen
        tail and a pair switch keep them running. */
    void process (const RoomHallParams& controls, float* left, float* right, int numSamples) noexcept;

    /** True while the networks rest in silence. */
    bool isAsleep() const noexcept { return asleep; }
    /** Fades the wet signal out over a few milliseconds, silences the networks and voicing of both pairs and
        fades the wet signal in again; controls, glides, a running pair switch and the dry path carry on. A
        frozen network freezes anew, so it captures what comes in as switching freeze on does. */
    void clearTails() noexcept;

    /** Index (0 or 1) of the pair that takes the input. */
    int activePair() const noexcept { return active; }
    /** True while the outgoing pair of a switch still runs. */
    bool isCrossfading() const noexcept { return crossfading; }

    /** The two pairs; the one at activePair() takes the input. */
    std::array<Pair, 2> pairs;

private:
    int active = 0;
    bool crossfading = false;
    float fadeStep = 0.001f;
    double energyCoeff = 0.0004;
    double refEnergy = 1e-30;
    int holdSamples = 0;
    int quietCount = 0;
    int tailCountdown = 0;
    double inputPower = 0.0;
    int lastGeneration = 0;
    TwoStageSmoother dryMixSmoother;
    TwoStageSmoother dryGainSmoother;
    TwoStageSmoother duckSmoother;
    TwoStageSmoother thresholdSmoother;
    float sampleRate = 48000.0f;
    float duckEnvelope = 0.0f;
    double duckRiseCoeff = 0.001;
    double duckFallCoeff = 0.001;
    bool primed = false;
    float tailGain = 1.0f;     // wet gain of a tail clear before shaping, 0..1
    float tailGainStep = 0.0f; // per sample: below 0 while fading out, above 0 while fading in
    float tailFadeStep = 0.005f;
    // The pairs were silenced inside the run being mixed, whose rest they had already worked out
    // from the old tail: the wet stays shut until the run ends.
    bool tailShutForRun = false;

    SleepGate sleepGate;
    bool asleep = false;
    /** Peak of the pairs' wet signals in the current block, before the wet gain. */
    float wetPeak = 0.0f;

    void passDryWhileAsleep (const RoomHallParams& controls, float outputGain, float* left, float* right,
                             int numSamples) noexcept;
    void settleSleep (int silentInputAtEnd, int numSamples, float outputGain) noexcept;
    /** The wet gain of a tail clear for this sample: 1 unless one is under way. */
    float nextTailGain() noexcept { return exactlyEqual (tailGainStep, 0.0f) ? 1.0f : advanceTailFade(); }
    float advanceTailFade() noexcept;
    void silenceTails() noexcept;
    void primeWith (const RoomHallParams& controls, float outputGain) noexcept;
    void followControls (const RoomHallParams& controls, float outputGain) noexcept;
    void switchPairs (const RoomHallParams& controls, float outputGain) noexcept;
    void swapBackOrGlide (const RoomHallParams& controls) noexcept;
    void startOutgoing() noexcept;
    /** The outgoing pair's output gain: it heads for 0 as the incoming pair's energy builds up. */
    float handOver (Pair& incoming, Pair& outgoing, float inL, float inR) noexcept;
    void riseHandoverGain (Pair& pair) noexcept;
    void countDownOutgoing (const Pair& outgoing, float zL, float zR, float wet) noexcept;
    /** Gain of the wet signal from the dry input's peak envelope. */
    float duckGain (float inL, float inR, float attack, float release) noexcept;
    /** One pair's inputs, wet gains and outputs over a run of samples. */
    struct PairRun
    {
        static constexpr int capacity = ReverbEngine::maxBlock;
        float inL[capacity];
        float inR[capacity];
        float wet[capacity];
        float outL[capacity];
        float outR[capacity];
    };
    /** Runs both pairs over up to ReverbEngine::maxBlock samples, then mixes sample by sample. */
    void processRun (float* left, float* right, int count, float attack, float release) noexcept;
    void mixSample (float& left, float& right, const PairRun& incoming, const PairRun& outgoing, int j,
                    float attack, float release) noexcept;
};

} // namespace praxle::dsp
