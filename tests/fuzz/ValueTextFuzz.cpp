// Value texts as a host's automation dialog or a preset file hands them over: any text.
// Every parameter turns it into a normalised value that is finite and within 0..1, both
// through the framework's text-to-value path and through the preset form's conversion.
#include "FuzzSupport.h"

#include <cmath>
#include <cstdio>

using namespace praxle;

namespace
{
bool isNormalised (float value)
{
    return std::isfinite (value) && value >= 0.0f && value <= 1.0f;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto* bytes = reinterpret_cast<const char*> (data);
    // Hosts hand the plug-in valid text; invalid UTF-8 never becomes a juce::String.
    if (size > 1024 || ! juce::CharPointer_UTF8::isValidString (bytes, (int)size))
        return 0;
    const auto text = juce::String::fromUTF8 (bytes, (int)size);

    for (auto* parameter : fuzz::plugin().getParameters())
    {
        auto& ranged = dynamic_cast<juce::RangedAudioParameter&> (*parameter);
        const auto typed = ranged.getValueForText (text);
        const auto preset = FxProcessor::normalised (ranged, text);
        if (! (isNormalised (typed) && isNormalised (preset)))
            std::fprintf (stderr, "%s: typed %g, preset form %g\n", ranged.getParameterID().toRawUTF8(),
                          (double)typed, (double)preset);
        fuzz::require (isNormalised (typed), "a typed text gives a normalised value within 0..1");
        fuzz::require (isNormalised (preset), "a text in preset form gives a normalised value within 0..1");
    }
    return 0;
}
