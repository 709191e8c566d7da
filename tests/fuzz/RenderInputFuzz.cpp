// The render tool's input file: any bytes. When the reader takes them as audio, every
// sample is read and the audio brought to the render rate, with the frame limit kept by
// every buffer; refused input gives a message, never a crash.
#include "FuzzSupport.h"
#include "InputAudio.h"

#include <cmath>

namespace
{
/** Far below the tool's own limit, so that each input stays fast under the sanitizers; the
    check that enforces the limit is the same. */
constexpr juce::int64 fuzzFrames = 1 << 16;
constexpr double renderRate = 48000.0;
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto input =
        readInputAudio (std::make_unique<juce::MemoryInputStream> (data, size, false), "input", fuzzFrames);
    if (input.error.isNotEmpty())
        return 0;
    praxle::fuzz::require (input.audio.getNumChannels() == 2 && input.audio.getNumSamples() <= fuzzFrames,
                           "read audio is stereo and within the frame limit");

    const auto rendered = atRenderRate (std::move (input), renderRate, fuzzFrames);
    if (rendered.error.isEmpty())
        praxle::fuzz::require (rendered.audio.getNumChannels() == 2 &&
                                   rendered.audio.getNumSamples() <= fuzzFrames &&
                                   juce::exactlyEqual (rendered.sampleRate, renderRate),
                               "audio at the render rate is stereo and within the frame limit");
    return 0;
}
