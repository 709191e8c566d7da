#include "frame/AudioPath.h"

#include "frame/FiniteAudio.h"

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

AudioPath::AudioPath (const ParameterSession& sessionToRead)
    : session (sessionToRead)
{
}

void AudioPath::prepare (double sampleRate, int maximumBlockSize, int latency, EffectHooks& effect)
{
    const auto scratchSamples = std::max (maximumBlockSize, minimumScratchSamples);
    if (dryScratch.getNumChannels() != 2 || dryScratch.getNumSamples() != scratchSamples)
        dryScratch.setSize (2, scratchSamples);

    effect.readControls();
    effect.prepareFx (sampleRate, scratchSamples);

    const auto ringLength = (size_t)latency + 1;
    dryDelay.assign (2, std::vector<float> (ringLength, 0.0f));
    dryWriteIndex = 0;

    bypassMix.reset (sampleRate, bypassFadeSeconds);
    jumpBypassToSwitch();
}

void AudioPath::reset (EffectHooks& effect)
{
    effect.resetFx();
    for (auto& ring : dryDelay)
        std::fill (ring.begin(), ring.end(), 0.0f);
    dryWriteIndex = 0;
    jumpBypassToSwitch();
}

void AudioPath::jumpBypassToSwitch()
{
    bypassed = session.bypassOn();
    bypassMix.setCurrentAndTargetValue (bypassed ? 1.0f : 0.0f);
}

bool AudioPath::canProcess (const juce::AudioBuffer<float>& buffer) const
{
    return buffer.getNumSamples() > 0 && dryScratch.getNumSamples() > 0 && buffer.getNumChannels() >= 2;
}

void AudioPath::sanitiseInput (juce::AudioBuffer<float>& buffer, int inputChannels) const
{
    const auto channels = std::min (inputChannels, buffer.getNumChannels());
    for (int channel = 0; channel < channels; ++channel)
        for (auto& sample : juce::Span (buffer.getWritePointer (channel), (size_t)buffer.getNumSamples()))
            if (! (std::abs (sample) <= wildInputMagnitude)) // also true for NaN
                sample = 0.0f;
}

void AudioPath::startBlock (EffectHooks& effect)
{
    bypassReadThisBlock = false;
    effect.readControls();
}

void AudioPath::refreshBypassTarget()
{
    // An effect that reads no controls leaves the switch to be read here, on its own.
    if (! bypassReadThisBlock)
        readConsistently ([] {});

    const auto target = bypassed ? 1.0f : 0.0f;
    if (! juce::exactlyEqual (target, bypassMix.getTargetValue()))
        bypassMix.setTargetValue (target);
}

void AudioPath::mixBypass (juce::AudioBuffer<float>& view, int latency)
{
    const auto ringLength = (int)dryDelay[0].size();
    const auto readOffset = ringLength - latency;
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

bool AudioPath::process (juce::AudioBuffer<float>& buffer, int inputChannels, int latency,
                         EffectHooks& effect)
{
    const auto numSamples = buffer.getNumSamples();
    sanitiseInput (buffer, inputChannels);
    if (inputChannels == 1)
        buffer.copyFrom (1, 0, buffer, 0, 0, numSamples);

    const auto silent = buffer.hasBeenCleared();
    const auto inputPeak = buffer.getMagnitude (0, numSamples);
    raisePeak (inputLevel, inputPeak);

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
            startBlock (effect);
        effect.processFx (view);
        if (blockStart)
            refreshBypassTarget();

        if (! allFinite (view))
        {
            view.clear();
            effect.resetFx();
        }

        mixBypass (view, latency);
        start += length;
    }

    raisePeak (outputLevel, buffer.getMagnitude (0, numSamples));
    return ! (inputPeak > 0.0f);
}

int AudioPath::takeHostInput (const EffectCore::HostBlock& block)
{
    const auto channels = block.input != nullptr ? std::clamp (block.inputChannels, 0, 2) : 0;
    for (int channel = 0; channel < 2; ++channel)
    {
        auto* out = block.output[channel];
        if (channel >= channels)
        {
            if (channels == 0)
                juce::FloatVectorOperations::clear (out, block.frames);
            continue;
        }
        if (const auto* in = block.input[channel]; in != out)
            juce::FloatVectorOperations::copy (out, in, block.frames);
    }
    return channels;
}

AudioPath::Peaks AudioPath::takePeaks() noexcept
{
    return {inputLevel.exchange (0.0f), outputLevel.exchange (0.0f)};
}
} // namespace praxle
