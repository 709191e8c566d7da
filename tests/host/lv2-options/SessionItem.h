#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <vector>

/** The saved corpus's LV2 sessions (kind "lv2Session", see tests/saved-corpus/README.md): a state
    folder as a lilv host saves it with a session (state.ttl, manifest.ttl), the plug-in's values
    in it and a reference render made from it through the LV2 that wrote it. The writer and the
    test share these. */
namespace praxle::test::lv2
{
/** How a session's reference render is made: the test signal at 48 kHz through a restored
    instance in blocks of 256 frames, every 15th frame of 36000 kept. */
struct SessionRender
{
    static constexpr int frames = 36000;
    static constexpr int blockSize = 256;
    static constexpr int keepEvery = 15;
};

/** The plug-in's parameter values (ID → value in its own units) in the state blob that a saved
    state file holds; empty when it holds none. */
std::map<juce::String, double> parametersInStateFile (const juce::File& stateTtl);

bool writeFloats (const juce::File& file, const std::vector<float>& samples);
std::vector<float> readFloats (const juce::File& file);
} // namespace praxle::test::lv2
