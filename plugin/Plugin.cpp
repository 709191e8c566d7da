// Tollivar: a dual algorithmic reverb (a small room and a large hall network).
#include "frame/FxProcessor.h"
#include "frame/Parameters.h"

#include "dsp/DecayModel.h"
#include "dsp/RoomHallEngine.h"

#include "ControlHandles.h"
#include "DecayCurves.h"
#include "EmbeddedFiles.h"
#include "ParameterLayout.h"

namespace
{
/** Tollivar: a room and a hall network whose controls reach the engine as one consistent
    snapshot per host block. */
class TollivarPlugin final : public praxle::FxProcessor
{
public:
    TollivarPlugin()
        : praxle::FxProcessor ("Tollivar", tollivar::createParameterLayout(), tollivar::embeddedResources())
    {
        lockableIds = {"mix", "output"};
        readControls();
    }

    // The engine goes first, its second pair before its first, then the frame.
    ~TollivarPlugin() override = default;

    double getTailLengthSeconds() const override
    {
        const auto now = handles.current();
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
        const auto now = handles.current();
        const auto& room = now.room;
        const auto& hall = now.hall;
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
                bypass = bypassValue();
                handles.readInto (next);
            });
        if (! consistent)
            return;
        controls = next;
        bypassed = bypass > 0.5f;
    }

    const tollivar::ControlHandles handles{parameters};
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
