#pragma once

#include "core/PageFunction.h"
#include "core/PluginResources.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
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

/** A preset as a host's preset browser lists it. */
struct PresetSummary
{
    juce::String name;
    /** The preset's category ("Vocals"); empty when it has none. */
    juce::String category;
};

/** One page of controls that a host maps onto its hardware knobs or its own panel. */
struct ControlPage
{
    static constexpr std::size_t slots = 8;

    /** Stable across versions: a host remembers the page it showed by this. */
    std::uint32_t id;
    const char* section;
    const char* name;
    /** Parameter ids, in knob order; null leaves a knob empty. */
    std::array<const char*, slots> parameterIds;
};

/** The presets an effect offers a host's browser, read without an instance of the effect: its
    factory presets, which live in the effect itself, and its user preset files. */
class PresetCatalogue
{
public:
    virtual ~PresetCatalogue() = default;

    /** The factory presets in their fixed order; a factory preset's name is its key. */
    virtual std::vector<PresetSummary> factoryPresets() const = 0;
    /** The folder of the user's preset files; it may not exist yet. */
    virtual juce::File userPresetFolder() const = 0;
    /** The file name extension of a user preset, without its dot. */
    virtual juce::String userPresetExtension() const = 0;
    /** The user preset file at any path, or nothing and the reason why it is not one. */
    virtual std::optional<PresetSummary> readUserPreset (const juce::File& file,
                                                         juce::String& error) const = 0;
};

/** The effect as every format front drives it, whatever the format: the framework's wrappers
    drive the same object through juce::AudioProcessor, our own fronts through this. A front
    translates its host's calls into these and keeps no copy of what the effect decides (its
    layouts, its input handling, its rate before a host names one, its identity).

    Threads: prepare, release and the layouts come from the host's main thread, never while
    process runs; the state, preset and page calls from the main thread, also while process
    runs (the audio thread takes each of them in one piece); process, resetSignal and isResting
    from its audio thread; tailSeconds from any thread. */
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
    /** Takes a saved state's values as a preset load takes a preset's: the tail rings on and the
        preset lock keeps its parameters. The preset lock and the page's state stay as they are. */
    virtual bool restoreStateAsPreset (const void* data, int sizeInBytes) = 0;

    //==============================================================================
    /** Loads the factory preset called name as the page does (the tail rings on, the preset lock
        holds); false, changing nothing, when there is none. */
    virtual bool loadFactoryPreset (const juce::String& name) = 0;
    /** Loads the user preset file at any path as the page loads a user preset; false, changing
        nothing, with the reason in error when it is not one. */
    virtual bool loadPresetFile (const juce::File& file, juce::String& error) = 0;

    //==============================================================================
    /** An offset, in the parameter's own units, that the audio path adds to the value of the
        continuous parameter at parameterIndex until it is set again; the sum is clamped to the
        range and glides as automation does. The parameter's value, the state and the page never
        see it. Other parameters and indices ignore it. Audio thread (or main thread while not
        processing); takes no lock and does not allocate. */
    virtual void setModulation (std::size_t parameterIndex, float offset) noexcept = 0;
    /** The pages of controls a host may map to its knobs, in the order it shows them. */
    virtual std::span<const ControlPage> controlPages() const noexcept = 0;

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
/** The effect's presets without an instance; defined once by each effect. */
std::unique_ptr<PresetCatalogue> createPresetCatalogue();
} // namespace praxle
