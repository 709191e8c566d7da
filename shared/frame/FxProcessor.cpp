#include "frame/FxProcessor.h"

#include "editor/WebEditor.h"
#include "frame/FiniteAudio.h"
#include "frame/Parameters.h"

#include <cmath>

namespace praxle
{
namespace
{
/** Scratch never shrinks below this, so tiny announced blocks do not mean tiny sub-blocks. */
constexpr int minimumScratchSamples = 128;
/** Input samples beyond this magnitude are taken as garbage from the host and zeroed. */
constexpr float wildInputMagnitude = 10000.0f;
constexpr double bypassFadeSeconds = 0.03;

/** Stores max(mailbox, peak) without losing a concurrent read-and-clear by the editor. */
void raisePeak (std::atomic<float>& mailbox, float peak)
{
    auto previous = mailbox.load();
    while (previous < peak && ! mailbox.compare_exchange_weak (previous, peak))
    {
    }
}
} // namespace

FxProcessor::FxProcessor (const juce::String& pluginName,
                          juce::AudioProcessorValueTreeState::ParameterLayout layout,
                          PluginResources effectResources)
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    , name (pluginName)
    , resources (std::move (effectResources))
    , library (pluginName, resources)
    , parameters (*this, &undoManager, "STATE", withBypass (std::move (layout)))
    , bypassParameter (parameters.getParameter (param::bypassId))
    , bypassRaw (parameters.getRawParameterValue (param::bypassId))
{
}

FxProcessor::~FxProcessor() = default;

juce::AudioProcessorValueTreeState::ParameterLayout
FxProcessor::withBypass (juce::AudioProcessorValueTreeState::ParameterLayout layout)
{
    layout.add (std::make_unique<param::BooleanParameter> (param::bypassId, param::bypassName));
    return layout;
}

void FxProcessor::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    const auto scratchSamples = std::max (maximumBlockSize, minimumScratchSamples);
    if (dryScratch.getNumChannels() != 2 || dryScratch.getNumSamples() != scratchSamples)
        dryScratch.setSize (2, scratchSamples);

    readControls();
    prepareFx (sampleRate, scratchSamples);

    const auto ringLength = (size_t)getLatencySamples() + 1;
    dryDelay.assign (2, std::vector<float> (ringLength, 0.0f));
    dryWriteIndex = 0;

    bypassMix.reset (sampleRate, bypassFadeSeconds);
    bypassed = bypassValue() > 0.5f;
    bypassMix.setCurrentAndTargetValue (bypassed ? 1.0f : 0.0f);
}

void FxProcessor::reset()
{
    resetFx();
    for (auto& ring : dryDelay)
        std::fill (ring.begin(), ring.end(), 0.0f);
    dryWriteIndex = 0;
    bypassed = bypassValue() > 0.5f;
    bypassMix.setCurrentAndTargetValue (bypassed ? 1.0f : 0.0f);
}

void FxProcessor::sanitiseInput (juce::AudioBuffer<float>& buffer) const
{
    const auto channels = std::min (getTotalNumInputChannels(), buffer.getNumChannels());
    for (int channel = 0; channel < channels; ++channel)
        for (auto& sample : juce::Span (buffer.getWritePointer (channel), (size_t)buffer.getNumSamples()))
            if (! (std::abs (sample) <= wildInputMagnitude)) // also true for NaN
                sample = 0.0f;
}

void FxProcessor::startBlock()
{
    bypassReadThisBlock = false;
    readControls();
}

void FxProcessor::refreshBypassTarget()
{
    // An effect that reads no controls leaves the switch to be read here, on its own.
    if (! bypassReadThisBlock)
        readConsistently ([] {});

    const auto target = bypassed ? 1.0f : 0.0f;
    if (! juce::exactlyEqual (target, bypassMix.getTargetValue()))
        bypassMix.setTargetValue (target);
}

void FxProcessor::mixBypass (juce::AudioBuffer<float>& view)
{
    const auto ringLength = (int)dryDelay[0].size();
    const auto readOffset = ringLength - getLatencySamples();
    for (int i = 0; i < view.getNumSamples(); ++i)
    {
        const auto mix = bypassMix.getNextValue();
        const auto dryGain = 0.5f - 0.5f * std::cos (juce::MathConstants<float>::pi * mix);
        const auto readIndex = (dryWriteIndex + readOffset) % ringLength;
        for (int channel = 0; channel < 2; ++channel)
        {
            auto& ring = dryDelay[(size_t)channel];
            ring[(size_t)dryWriteIndex] = dryScratch.getSample (channel, i);
            if (dryGain > 0.0f)
            {
                auto* out = view.getWritePointer (channel) + i;
                *out = dryGain * ring[(size_t)readIndex] + (1.0f - dryGain) * *out;
            }
        }
        dryWriteIndex = (dryWriteIndex + 1) % ringLength;
    }
}

// A host may select the program its session remembers, on the controller and off the
// framework's message thread, and only then restore the saved state. The framework's VST3
// wrapper keeps the values changed off its message thread for its next process call and
// reports them to the host there, but stays silent about the values a restore sets: the
// host would learn the program's values, push them back and lose the user's edits. Telling
// the host every value from the first block after a restore, inside that same process
// call, makes the wrapper report the restored values instead. The parameters' listeners
// are the wrapper's value cache and the parameter tree's atomics; an open editor's relays
// queue a message, as they do for every automated value.
void FxProcessor::announceValuesToHost()
{
    for (auto* parameter : getParameters())
        parameter->sendValueChangedMessageToListeners (parameter->getValue());
}

void FxProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    const auto numSamples = buffer.getNumSamples();
    if (numSamples == 0 || dryScratch.getNumSamples() == 0 || buffer.getNumChannels() < 2)
        return;

    if (hostNeedsValues.exchange (false))
        announceValuesToHost();

    sanitiseInput (buffer);
    if (getTotalNumInputChannels() == 1)
        buffer.copyFrom (1, 0, buffer, 0, 0, numSamples);

    const auto silent = buffer.hasBeenCleared();
    raisePeak (inputLevel, buffer.getMagnitude (0, numSamples));

    for (int start = 0; start < numSamples;)
    {
        const auto length = std::min (dryScratch.getNumSamples(), numSamples - start);
        for (int channel = 0; channel < 2; ++channel)
        {
            if (silent)
                dryScratch.clear (channel, 0, length);
            else
                dryScratch.copyFrom (channel, 0, buffer, channel, start, length);
        }

        juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), 2, start, length);
        const auto blockStart = start == 0;
        if (blockStart)
            startBlock();
        processFx (view);
        if (blockStart)
            refreshBypassTarget();

        if (! allFinite (view))
        {
            view.clear();
            resetFx();
        }

        mixBypass (view);
        start += length;
    }

    raisePeak (outputLevel, buffer.getMagnitude (0, numSamples));
}

FxProcessor::Peaks FxProcessor::takePeaks() noexcept
{
    return {inputLevel.exchange (0.0f), outputLevel.exchange (0.0f)};
}

juce::AudioProcessorParameter* FxProcessor::getBypassParameter() const
{
    return bypassParameter;
}

juce::AudioProcessorEditor* FxProcessor::createEditor()
{
    return new WebEditor (*this);
}

bool FxProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto input = layouts.getMainInputChannelSet();
    return layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo() &&
           (input == juce::AudioChannelSet::stereo() || input == juce::AudioChannelSet::mono());
}
} // namespace praxle
