#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace tollivar
{
/** The host's parameters, one per row of the parameter table, in its order. */
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
} // namespace tollivar
