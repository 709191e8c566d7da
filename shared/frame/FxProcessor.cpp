#include "frame/FxProcessor.h"

namespace praxle
{
FxProcessor::FxProcessor (const juce::String& pluginName,
                          juce::AudioProcessorValueTreeState::ParameterLayout layout,
                          PluginResources effectResources, EditorFactory editorFactory)
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    , name (pluginName)
    , resources (std::move (effectResources))
    , makeEditor (editorFactory)
    , library (pluginName, resources)
    , session (*this, std::move (layout))
    , audio (session)
{
}

FxProcessor::~FxProcessor() = default;

void FxProcessor::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    audio.prepare (sampleRate, maximumBlockSize, getLatencySamples(), *this);
}

void FxProcessor::reset()
{
    audio.reset (*this);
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
    if (! audio.canProcess (buffer))
        return;
    if (hostNeedsValues.exchange (false))
        announceValuesToHost();
    audio.process (buffer, getTotalNumInputChannels(), getLatencySamples(), *this);
}

juce::AudioProcessorParameter* FxProcessor::getBypassParameter() const
{
    return session.bypassParameter();
}

juce::AudioProcessorEditor* FxProcessor::createEditor()
{
    return makeEditor != nullptr ? makeEditor (*this) : nullptr;
}

bool FxProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto input = layouts.getMainInputChannelSet();
    return layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo() &&
           (input == juce::AudioChannelSet::stereo() || input == juce::AudioChannelSet::mono());
}
} // namespace praxle
