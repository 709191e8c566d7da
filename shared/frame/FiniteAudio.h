#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <cstddef>

namespace praxle
{
/** True when every sample of every channel of `audio` is a finite number: no NaN and no infinity,
    which the frame must never pass to a host and the render tool never feeds to the processor. */
inline bool allFinite (const juce::AudioBuffer<float>& audio)
{
    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
        for (auto sample :
             juce::Span (audio.getReadPointer (channel), static_cast<std::size_t> (audio.getNumSamples())))
            if (! std::isfinite (sample))
                return false;
    return true;
}
} // namespace praxle
