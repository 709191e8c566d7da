#pragma once

#include "core/PageFunction.h"
#include "core/PluginResources.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <span>
#include <vector>

namespace praxle
{
/** Who an effect is, as every format front names it to hosts. */
struct EffectIdentity
{
    const char* name;
    const char* vendor;
    /** For example "0.1.0". */
    const char* version;
    /** The reverse-domain id, for example "audio.praxle.tollivar". */
    const char* bundleId;
    /** One line for a host's plug-in list. */
    const char* description;
    /** Keywords of what the effect is, null-terminated (as CLAP spells them: "audio-effect"). */
    const char* const* features;
};

/** A main input and main output channel count that an effect takes. */
struct BusLayout
{
    int inputChannels;
    int outputChannels;

    bool operator== (const BusLayout&) const = default;
};

/** The effect as every format front drives it, whatever the format: the framework's wrappers
    drive the same object through juce::AudioProcessor, our own fronts through this. A front
    translates its host's calls into these and keeps no copy of what the effect decides (its
    layouts, its input handling, its rate before a host names one, its identity).

    Threads: prepare, release, the layouts, state and page calls come from the host's main
    thread, never while process runs; process, resetSignal and isResting from its audio thread;
    tailSeconds from any thread. */
class EffectCore
{
public:
    /** The rate an effect counts with (its tail, its decay model) before a host names one. */
    static constexpr double assumedSampleRate = 48000.0;

    /** One block as the host hands it: input channels as the host has them (none, mono, stereo;
        an input pointer may equal its output pointer), and two output channels. */
    struct HostBlock
    {
        const float* const* input = nullptr;
        int inputChannels = 0;
        float* const* output = nullptr;
        int frames = 0;
        /** The host's tempo in beats per minute, read once per block; 0 when it gives none. */
        double tempoBpm = 0.0;
    };

    virtual ~EffectCore() = default;

    //==============================================================================
    /** The layouts the effect takes, in a fixed order that a front may number them by. */
    virtual std::span<const BusLayout> busLayouts() const = 0;
    /** Switches to one of busLayouts(); false when the effect refuses it. Only while not prepared. */
    virtual bool selectBusLayout (BusLayout layout) = 0;
    /** The layout in use. */
    virtual BusLayout busLayout() const = 0;

    //==============================================================================
    /** Allocates everything processing needs for this rate and largest block. */
    virtual void prepare (double sampleRate, int maxBlock) = 0;
    /** Processing stops until the next prepare. */
    virtual void release() = 0;
    /** Clears the signal state (tails, delay lines) between blocks. */
    virtual void resetSignal() = 0;
    /** Processes one block: the effect takes the input from where the host has it (a mono input
        feeds both sides, a wild or missing input is silence) and writes the stereo output. Gives
        true when the input, once cleaned, was silent. Never allocates. */
    virtual bool process (const HostBlock& block) = 0;
    /** The host's rate once it has named one, else assumedSampleRate. */
    virtual double sampleRateOrAssumed() const = 0;
    /** How long the output rings on after the input falls silent; infinity while endless. */
    virtual double tailSeconds() const = 0;
    /** The output's delay behind the input, in samples. */
    virtual int latencySamples() const = 0;
    /** True while the effect rests: silent input gives silent output without running, until the
        input or a parameter changes; a front may tell its host it can stop calling. */
    virtual bool isResting() const noexcept = 0;

    //==============================================================================
    /** Every parameter in parameter order (the framework's parameters, which every front lists
        and converts with the parameters' own ranges and texts). */
    virtual const std::vector<juce::RangedAudioParameter*>& rangedParameters() const noexcept = 0;
    /** The host's bypass switch, one of rangedParameters(). */
    virtual juce::AudioProcessorParameter* getBypassParameter() const = 0;

    //==============================================================================
    /** The saved state, the same bytes in every format. */
    virtual void saveState (juce::MemoryBlock& destination) = 0;
    /** Restores a saved state; bytes that are not one change nothing and give false. */
    virtual bool restoreState (const void* data, int sizeInBytes) = 0;

    //==============================================================================
    /** The page's compiled files, version and shape. */
    virtual const PluginResources& pluginResources() const noexcept = 0;
    /** The effect's own native functions and menu commands. */
    virtual std::vector<PageFunction> pageFunctions() = 0;

    //==============================================================================
    /** The framework's processor behind the effect: its parameters' listeners, and its editor,
        which a front opens with createEditorAndMakeActive. */
    virtual juce::AudioProcessor& audioProcessor() noexcept = 0;
};

/** The effect's identity; defined once by each effect. */
const EffectIdentity& effectIdentity();
/** A new instance of the effect; defined once by each effect, beside the framework's
    createPluginFilter(), which makes the same object. */
std::unique_ptr<EffectCore> createEffectCore();
} // namespace praxle
