#pragma once

#include "frame/ParameterSession.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace tollivar
{
/** Every row of the parameter table as a parameter, in the host's order around the frame's
    "bypass". */
struct ParameterSet
{
    /** The rows before "bypass". */
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    /** The rows after it. */
    praxle::ParameterSession::LaterParameters afterBypass;
};

ParameterSet createParameters();
} // namespace tollivar
