// Tollivar: a dual algorithmic reverb (a small room and a large hall network).
#include "frame/FxProcessor.h"
#include "frame/LibraryCatalogue.h"
#include "frame/Parameters.h"

#include "editor/WebEditor.h"

#include "dsp/DecayModel.h"
#include "dsp/RoomHallEngine.h"

#include "ControlHandles.h"
#include "ControlPages.h"
#include "DecayCurves.h"
#include "EmbeddedFiles.h"
#include "ParameterLayout.h"
#include "PreDelaySync.h"

namespace
{
/** Tollivar's editor: the maker's web-view editor showing the page compiled into the plug-in. */
juce::AudioProcessorEditor* createWebEditor (praxle::FxProcessor& processor)
{
    return new praxle::WebEditor (processor);
}

/** Tollivar: a room and a hall network whose controls reach the engine as one consistent
    snapshot per host block. */
class TollivarPlugin final : public praxle::FxProcessor
{
public:
    TollivarPlugin()
        : TollivarPlugin (tollivar::createParameters())
    {
        presetLibrary().setLockableIds ({"mix", "output"});
        readControls();
    }

    // The engine goes first, its second pair before its first, then the frame.
    ~TollivarPlugin() override = default;

    double getTailLengthSeconds() const override
    {
        // What the audio path plays: a modulated decay rings as long as it sounds.
        const auto now = handles.current (&modulation());
        if (now.room.freeze)
            return std::numeric_limits<double>::infinity();
        const auto fs = modelSampleRate();
        const auto room =
            praxle::dsp::longestBandDecay (now.room, praxle::dsp::ReverbEngine::Network::room, fs);
        const auto hall =
            praxle::dsp::longestBandDecay (now.hall, praxle::dsp::ReverbEngine::Network::hall, fs);
        // 2.3 decay times take a tail 69 dB down; 0.6 s covers pre-delay and diffusion.
        return 2.3 * (now.series ? room + hall : std::max (room, hall)) + 0.6;
    }

    void prepareFx (double sampleRate, int) override { engine.prepare (static_cast<float> (sampleRate)); }

    void processFx (juce::AudioBuffer<float>& block) override
    {
        const auto pressed = switches.clear && ! clearHeld;
        clearHeld = switches.clear;
        if (pressed)
        {
            engine.clearTails();
            releaseTriggers();
        }
        engine.process (controls, block.getWritePointer (0), block.getWritePointer (1),
                        block.getNumSamples());
    }

    void resetFx() override { engine.reset(); }

    bool isResting() const noexcept override { return engine.isAsleep(); }

    std::span<const praxle::ControlPage> controlPages() const noexcept override
    {
        return tollivar::controlPages;
    }

    std::vector<praxle::PageFunction> pageFunctions() override
    {
        return {praxle::PageFunction::command ("clearTail", [this] { pressClear(); }),
                {"decayCurves", [this] (const praxle::PageFunction::Arguments&) { return decayCurves(); }},
                {"hostTempo", [this] (const praxle::PageFunction::Arguments&) { return shownTempo.load(); }}};
    }

private:
    explicit TollivarPlugin (tollivar::ParameterSet parameters)
        : praxle::FxProcessor (praxle::effectIdentity().name, std::move (parameters.layout),
                               tollivar::embeddedResources(), createWebEditor,
                               std::move (parameters.afterBypass))
    {
    }

    /** The page's Clear Tail presses the same switch a host automates, so both take one path. */
    void pressClear()
    {
        auto& clear = *findParameter ("clear");
        clear.beginChangeGesture();
        clear.setValueNotifyingHost (1.0f);
        clear.endChangeGesture();
    }

    /** The decay time against frequency for the page's chart, worked out from the current
        controls off the audio thread. */
    juce::var decayCurves()
    {
        const auto now = handles.current();
        const auto& room = now.room;
        const auto& hall = now.hall;
        const auto fs = modelSampleRate();
        if (! (room == curves.room && hall == curves.hall && juce::exactlyEqual (fs, curves.sampleRate)))
            curves = {room, hall, fs, decayCurvesFor (room, hall, fs)};
        return curves.answer;
    }

    /** The decay curves last worked out and the controls they were worked out for. */
    struct CurvesCache
    {
        praxle::dsp::EngineParams room, hall;
        float sampleRate = 0.0f;
        juce::var answer;
    };

    /** The rate the decay model assumes: the host's, or the frame's assumed rate before the
        first prepare. */
    float modelSampleRate() const { return static_cast<float> (sampleRateOrAssumed()); }

    /** Refreshes the snapshot, unless a multi-parameter write is under way: then the previous
        snapshot stays, never a half-applied one. */
    void readControls() override
    {
        praxle::dsp::RoomHallParams next;
        tollivar::EffectSwitches nextSwitches;
        const auto consistent = readConsistently (
            [&]
            {
                next.generation = jumpGeneration();
                handles.readInto (next, nextSwitches, &modulation());
            });
        if (! consistent)
            return;
        // A tempo or a switch between notes and milliseconds is a pre-delay change like a knob's:
        // the engines crossfade to it, in the same generation.
        const auto tempo = tollivar::usableTempo (hostTempo().value_or (tollivar::tempoWithoutHost));
        shownTempo.store (tempo);
        if (nextSwitches.preDelaySync)
            tollivar::syncPreDelays (next, tempo);
        controls = next;
        switches = nextSwitches;
    }

    const tollivar::ControlHandles handles{parameterTree()};
    praxle::dsp::RoomHallEngine engine;
    praxle::dsp::RoomHallParams controls;
    tollivar::EffectSwitches switches;
    /** The clear switch as the audio path last saw it: it acts on a press, not while held. */
    bool clearHeld = false;
    /** The tempo the last block counted with, for the page's readouts. */
    std::atomic<double> shownTempo{tollivar::tempoWithoutHost};
    /** Touched only by the page's calls, on the message thread. */
    CurvesCache curves;
};
} // namespace

std::unique_ptr<praxle::EffectCore> praxle::createEffectCore()
{
    return std::make_unique<TollivarPlugin>();
}

std::unique_ptr<praxle::PresetCatalogue> praxle::createPresetCatalogue()
{
    return std::make_unique<praxle::LibraryCatalogue> (praxle::effectIdentity().name,
                                                       tollivar::embeddedResources());
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TollivarPlugin();
}
