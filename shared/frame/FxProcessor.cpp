#include "frame/FxProcessor.h"

#include <algorithm>

namespace praxle
{
FxProcessor::FxProcessor (const juce::String& pluginName,
                          juce::AudioProcessorValueTreeState::ParameterLayout layout,
                          PluginResources effectResources, EditorFactory editorFactory,
                          ParameterSession::LaterParameters afterBypass)
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    , name (pluginName)
    , resources (std::move (effectResources))
    , makeEditor (editorFactory)
    , library (pluginName, resources)
    , session (*this, std::move (layout), std::move (afterBypass))
    , audio (session)
{
    for (const auto* trigger : session.triggers())
        library.keepOutOfPresets (trigger->getParameterID());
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
    runBlock (buffer, getTotalNumInputChannels(), playHeadTempo());
}

std::optional<double> FxProcessor::playHeadTempo() const
{
    const auto* playHead = getPlayHead();
    if (playHead == nullptr)
        return std::nullopt;
    const auto position = playHead->getPosition();
    if (! position.hasValue())
        return std::nullopt;
    const auto bpm = position->getBpm();
    return bpm.hasValue() ? std::optional<double> (*bpm) : std::nullopt;
}

bool FxProcessor::process (const HostBlock& block)
{
    // The layout in use decides how many of the host's channels are input: in mono, a second
    // channel the host sends anyway is left for the mono copy to overwrite.
    const auto inputChannels = std::min (AudioPath::takeHostInput (block), getTotalNumInputChannels());
    juce::AudioBuffer<float> view (block.output, 2, block.frames);
    return runBlock (view, inputChannels,
                     block.tempoBpm > 0.0 ? std::optional<double> (block.tempoBpm) : std::nullopt);
}

bool FxProcessor::runBlock (juce::AudioBuffer<float>& buffer, int inputChannels, std::optional<double> tempo)
{
    juce::ScopedNoDenormals noDenormals;
    blockTempo = tempo;
    if (! audio.canProcess (buffer))
        return true;
    if (hostNeedsValues.exchange (false))
        announceValuesToHost();
    return audio.process (buffer, inputChannels, getLatencySamples(), *this);
}

void FxProcessor::prepare (double sampleRate, int maxBlock)
{
    setRateAndBufferSizeDetails (sampleRate, maxBlock);
    prepareToPlay (sampleRate, maxBlock);
}

double FxProcessor::sampleRateOrAssumed() const
{
    return getSampleRate() > 0.0 ? getSampleRate() : assumedSampleRate;
}

juce::AudioProcessorParameter* FxProcessor::getBypassParameter() const
{
    return session.bypassParameter();
}

juce::AudioProcessorEditor* FxProcessor::createEditor()
{
    return makeEditor != nullptr ? makeEditor (*this) : nullptr;
}

std::span<const BusLayout> FxProcessor::busLayouts() const
{
    // The order is part of the contract: a front may number the layouts by it.
    static constexpr BusLayout layouts[] = {{2, 2}, {1, 2}};
    return layouts;
}

bool FxProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto offered = busLayouts();
    // A missing bus is a disabled set, which matches no layout.
    return std::any_of (offered.begin(), offered.end(),
                        [&layouts] (BusLayout layout)
                        {
                            return layouts.getMainInputChannelSet() ==
                                       juce::AudioChannelSet::canonicalChannelSet (layout.inputChannels) &&
                                   layouts.getMainOutputChannelSet() ==
                                       juce::AudioChannelSet::canonicalChannelSet (layout.outputChannels);
                        });
}

bool FxProcessor::selectBusLayout (BusLayout layout)
{
    BusesLayout buses;
    buses.inputBuses.add (juce::AudioChannelSet::canonicalChannelSet (layout.inputChannels));
    buses.outputBuses.add (juce::AudioChannelSet::canonicalChannelSet (layout.outputChannels));
    return setBusesLayout (buses);
}

BusLayout FxProcessor::busLayout() const
{
    return {getMainBusNumInputChannels(), getMainBusNumOutputChannels()};
}
} // namespace praxle
