#pragma once

#include <juce_core/juce_core.h>

namespace praxle::host
{

/** What the harness was asked to load and how long its renders run, set once by main. */
struct HostOptions
{
    /** The built plug-in: a ".vst3" or ".lv2" bundle. */
    juce::File plugin;

    /** Factor on every rendered signal length except the plug-in's own tail (environment
        variable "PRAXLE_HOST_DURATION_SCALE"); slow sanitizer builds run shorter renders. */
    double durationScale = 1.0;

    /** Reads "--plugin PATH" from the command line and the scale from the environment;
        returns false with a message on stderr when the plug-in is missing. */
    bool parse (int argc, char** argv);
};

/** The options main parsed. */
HostOptions& hostOptions();

/** True when an X display is there to open editors on (DISPLAY is set). */
bool displayAvailable();

/** Samples in the given seconds at the given rate, scaled by the duration factor (at least 1). */
int scaledSamples (double seconds, double sampleRate);

} // namespace praxle::host
