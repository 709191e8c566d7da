#pragma once

#include <juce_core/juce_core.h>

namespace praxle::test
{
/** A folder name in the temporary directory that no other test process is given. Tests run
    side by side, and a name that is merely free when asked for can be taken by another
    process before either creates it. The folder is not created. */
inline juce::File uniqueTempFolder (const juce::String& prefix)
{
    return juce::File::getSpecialLocation (juce::File::tempDirectory)
        .getChildFile (prefix + "-" + juce::Uuid().toDashedString());
}
} // namespace praxle::test
