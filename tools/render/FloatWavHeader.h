#pragma once

#include <juce_core/juce_core.h>

/** A WAV file as the framework writes it, with the header that readers expect of a file in
    IEEE float format: the fmt chunk carries the extension size (0) after its 16 bytes, and
    a fact chunk gives the number of sample frames, both of which the WAVE format asks of
    every format other than PCM. Files in any other format come back unchanged. */
juce::MemoryBlock withFloatWavHeader (const juce::MemoryBlock& wav);
