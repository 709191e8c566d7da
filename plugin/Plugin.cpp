// Tollivar: a dual algorithmic reverb (a small room and a large hall network).
#include "frame/FxProcessor.h"
#include "frame/Parameters.h"

#include "dsp/DecayModel.h"
#include "dsp/RoomHallEngine.h"

#include "DecayCurves.h"
#include "EmbeddedFiles.h"

namespace
{
using praxle::param::lin;
using praxle::param::log;
using praxle::param::pct;
using praxle::param::skewForCentre;

/** A continuous parameter on a skewed range, shown with the given number of decimals. */
std::unique_ptr<juce::AudioParameterFloat> skewed (const juce::String& id, const juce::String& name,
                                                   juce::NormalisableRange<float> range, float defaultValue,
                                                   const juce::String& label, int decimals)
{
    return std::make_unique<juce::AudioParameterFloat> (juce::ParameterID{id, 1}, name, range, defaultValue,
                                                        praxle::param::attributes (label, decimals));
}

// Decays are long-tailed: a skew of 0.4 gives the short decays most of the knob's travel.
const juce::NormalisableRange<float> decayRange (0.2f, 20.0f, 0.0f, 0.4f);
const juce::NormalisableRange<float> preDelayRange (0.0f, 250.0f, 0.0f, 0.5f);

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (
        pct ("room_size", "Room Size", 0.3f),
        skewed ("room_decay", "Room Decay", decayRange, 1.12704945f, "s", 2),
        pct ("room_damp", "Room Damping", 0.5f),
        skewed ("room_predelay", "Room Pre-Delay", preDelayRange, 5.0f, "ms", 1),
        pct ("hall_size", "Hall Size", 0.75f),
        skewed ("hall_decay", "Hall Decay", decayRange, 4.22687626f, "s", 2),
        pct ("hall_damp", "Hall Damping", 0.5f),
        skewed ("hall_predelay", "Hall Pre-Delay", preDelayRange, 30.0f, "ms", 1),
        pct ("blend", "Room/Hall Blend", 0.5f),
        std::make_unique<juce::AudioParameterChoice> (juce::ParameterID{"routing", 1}, "Routing",
                                                      juce::StringArray{"Parallel", "Series"}, 0),
        pct ("diffusion", "Diffusion", 0.7f), pct ("motion", "Motion", 0.3f),
        pct ("lowcut", "Tail Low Cut", 0.1f), lin ("bassmult", "Bass Multiply", 0.25f, 4.0f, 1.3f, "x", 2),
        lin ("treblemult", "Treble Multiply", 0.1f, 2.0f, 0.5f, "x", 2),
        log ("bassxover", "Bass Crossover", 80.0f, 1200.0f, 400.0f, "Hz", 0),
        log ("treblexover", "Treble Crossover", 1000.0f, 12000.0f, 3500.0f, "Hz", 0),
        pct ("width", "Width", 1.0f), pct ("mix", "Mix", 0.3f),
        lin ("output", "Output", -24.0f, 12.0f, 0.0f, "dB", 1),
        // These three put a chosen value at the middle of the knob.
        skewed ("motion_rate", "Motion Rate", {0.25f, 4.0f, 0.0f, skewForCentre (0.25, 4.0, 1.0)}, 1.0f, "x",
                2),
        skewed ("drift", "Pitch Drift", {0.5f, 20.0f, 0.0f, skewForCentre (0.5, 20.0, 4.0)}, 4.0f, "cents",
                1),
        pct ("duck", "Duck", 0.0f), lin ("duck_threshold", "Duck Threshold", -60.0f, 0.0f, -30.0f, "dB", 1),
        skewed ("duck_release", "Duck Release", {20.0f, 2000.0f, 0.0f, skewForCentre (20.0, 2000.0, 300.0)},
                300.0f, "ms", 0),
        std::make_unique<praxle::param::BooleanParameter> ("freeze", "Freeze"));
    return layout;
}

/** Tollivar: a room and a hall network whose controls reach the engine as one consistent
    snapshot per host block. */
class TollivarPlugin final : public praxle::FxProcessor
{
public:
    TollivarPlugin()
        : praxle::FxProcessor ("Tollivar", createParameterLayout(), tollivar::embeddedResources())
    {
        lockableIds = {"mix", "output"};
        readControls();
    }

    // The engine goes first, its second pair before its first, then the frame.
    ~TollivarPlugin() override = default;

    double getTailLengthSeconds() const override
    {
        if (rawValue ("freeze") > 0.5f)
            return std::numeric_limits<double>::infinity();
        const auto fs = modelSampleRate();
        const auto room =
            praxle::dsp::longestBandDecay (roomLayer(), praxle::dsp::ReverbEngine::Network::room, fs);
        const auto hall =
            praxle::dsp::longestBandDecay (hallLayer(), praxle::dsp::ReverbEngine::Network::hall, fs);
        const auto series = static_cast<int> (rawValue ("routing")) == 1;
        // 2.3 decay times take a tail 69 dB down; 0.6 s covers pre-delay and diffusion.
        return 2.3 * (series ? room + hall : std::max (room, hall)) + 0.6;
    }

    void prepareFx (double sampleRate, int) override
    {
        readControls();
        engine.prepare (static_cast<float> (sampleRate));
    }

    void processFx (juce::AudioBuffer<float>& block) override
    {
        readControls();
        if (const auto request = tailClearGeneration.load(); request != tailClearsTaken)
        {
            tailClearsTaken = request;
            engine.clearTails();
        }
        engine.process (controls, block.getWritePointer (0), block.getWritePointer (1),
                        block.getNumSamples());
    }

    void resetFx() override { engine.reset(); }

    bool isResting() const noexcept override { return engine.isAsleep(); }

    juce::var decayCurves() override
    {
        const auto room = roomLayer();
        const auto hall = hallLayer();
        const auto fs = modelSampleRate();
        if (! (room == curves.room && hall == curves.hall && juce::exactlyEqual (fs, curves.sampleRate)))
            curves = {room, hall, fs, decayCurvesFor (room, hall, fs)};
        return curves.answer;
    }

private:
    /** The decay curves last worked out and the controls they were worked out for. */
    struct CurvesCache
    {
        praxle::dsp::EngineParams room, hall;
        float sampleRate = 0.0f;
        juce::var answer;
    };

    /** The rate the decay model assumes: the host's, or 48 kHz before the first prepare. */
    float modelSampleRate() const
    {
        return getSampleRate() > 0.0 ? static_cast<float> (getSampleRate()) : 48000.0f;
    }

    praxle::dsp::EngineParams roomLayer() const
    {
        return layer ("room_size", "room_decay", "room_damp", "room_predelay");
    }

    praxle::dsp::EngineParams hallLayer() const
    {
        return layer ("hall_size", "hall_decay", "hall_damp", "hall_predelay");
    }

    /** One network's controls from the current raw parameter values; callable from any thread. */
    praxle::dsp::EngineParams layer (juce::StringRef sizeId, juce::StringRef decayId, juce::StringRef dampId,
                                     juce::StringRef preDelayId) const
    {
        praxle::dsp::EngineParams e;
        e.size = rawValue (sizeId);
        e.decay = rawValue (decayId);
        e.damp = rawValue (dampId);
        e.lowCut = rawValue ("lowcut");
        e.preDelay = rawValue (preDelayId);
        e.diffusion = rawValue ("diffusion");
        e.motion = rawValue ("motion");
        e.bassMult = rawValue ("bassmult");
        e.trebleMult = rawValue ("treblemult");
        e.bassXover = rawValue ("bassxover");
        e.trebleXover = rawValue ("treblexover");
        e.drift = rawValue ("drift");
        e.motionRate = rawValue ("motion_rate");
        e.freeze = rawValue ("freeze") > 0.5f;
        return e;
    }

    /** Refreshes the snapshot on the first sub-block of a host block, unless a multi-parameter
        write is under way: then the previous snapshot stays, never a half-applied one. */
    void readControls()
    {
        if (! blockStart)
            return;
        bypassReadThisBlock = true;

        praxle::dsp::RoomHallParams next;
        float bypass = 0.0f;
        const auto consistent = readConsistently (
            [&]
            {
                next.generation = jumpGeneration();
                bypass = rawValue ("bypass");
                next.room = roomLayer();
                next.hall = hallLayer();
                next.blend = rawValue ("blend");
                next.series = static_cast<int> (rawValue ("routing")) == 1;
                next.width = rawValue ("width");
                next.mix = rawValue ("mix");
                next.outputDb = rawValue ("output");
                next.duck = rawValue ("duck");
                next.duckThresholdDb = rawValue ("duck_threshold");
                next.duckReleaseMs = rawValue ("duck_release");
            });
        if (! consistent)
            return;
        controls = next;
        bypassed = bypass > 0.5f;
    }

    praxle::dsp::RoomHallEngine engine;
    praxle::dsp::RoomHallParams controls;
    /** The last tail-clear request the audio path has acted on. */
    int tailClearsTaken = tailClearGeneration.load();
    /** Touched only by the page's calls, on the message thread. */
    CurvesCache curves;
};
} // namespace

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TollivarPlugin();
}
