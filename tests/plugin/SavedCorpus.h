#pragma once

#include "frame/FxProcessor.h"

#include <memory>
#include <vector>

/** The saved corpus (tests/saved-corpus): what users keep of the plug-in on disk, written once by an
    earlier build, which every later build must read back to the same values and the same sound. An
    item is a JSON file in items/ that names its stored file and says what loading it must give:

    - kind "state": a blob in states/ as getStateInformation wrote it and a host keeps it in a project;
      restored into a new instance;
    - kind "userPreset": a file in presets/ as the frame wrote it into the user preset folder; put into
      a new instance's preset folder and loaded by name as a user preset;
    - kind "settings": a file in settings/ as the frame keeps it beside that folder; put there before a
      new instance is made.

    "expect" holds what describe() gave right after loading, as written; "render", when present, names
    the file in renders/ with the reference render and how it was made (see RenderSettings). This header
    is shared by the test, which reads items, and by the writer tool, which adds them. */
namespace praxle::test::savedcorpus
{
/** How a reference render is made: the test signal through the plug-in, prepared at sampleRate with
    host blocks of blockSize, for frames frames, of which every keepEvery-th (from the first) is kept,
    left and right interleaved, so that a render of three quarters of a second (long enough
    for both pre-delays at their longest, one after the other in series) stays small. */
struct RenderSettings
{
    double sampleRate = 48000.0;
    int blockSize = 256;
    int frames = 36000;
    int keepEvery = 15;

    juce::var toVar (const juce::String& file) const;
    static RenderSettings fromVar (const juce::var& render);
};

/** The committed corpus folder in the source tree. */
juce::File folder();

/** What a host or the page can observe of plugin after a load: every parameter ID → { "value": in
    the parameter's own units, as the audio thread reads it; "normalised": 0..1 }, and the preset kind
    and name, the page's "ui" text, the preset lock and the host program. */
juce::var describe (FxProcessor& plugin);

/** A new instance whose user presets and settings live below scratch, which has met the stored file
    of an item of the given kind as a user meets it again (see above); null for an unknown kind. */
std::unique_ptr<FxProcessor> load (const juce::String& kind, const juce::File& stored,
                                   const juce::File& scratch);

/** Prepares plugin and renders the test signal through it (see RenderSettings). */
std::vector<float> render (FxProcessor& plugin, const RenderSettings& settings);

/** Samples as raw 32-bit floats, little-endian. */
bool writeFloats (const juce::File& file, const std::vector<float>& samples);
std::vector<float> readFloats (const juce::File& file);
} // namespace praxle::test::savedcorpus
