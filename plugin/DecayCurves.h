#pragma once

#include "dsp/EngineParams.h"

#include <juce_core/juce_core.h>

/** The page's chart of 60 dB decay time against frequency, as the decay model predicts it for the
    room and hall controls: { "hz": [...], "room": [...], "hall": [...] }, times in seconds at
    decayCurvePoints frequencies spaced evenly on a log axis from 100 Hz to 10 kHz. */
inline constexpr int decayCurvePoints = 97;

juce::var decayCurvesFor (const praxle::dsp::EngineParams& room, const praxle::dsp::EngineParams& hall,
                          double sampleRateHz);
