#pragma once

#include <juce_core/juce_core.h>

namespace praxle
{
/** True when url lies under base as a URL, not merely as text: the same scheme and the same
    authority (user info, host and port, compared ignoring case), and a path that continues
    base's path at a segment boundary. So "http://localhost:5173" does not admit
    "http://localhost:51730" or "http://localhost:5173@elsewhere", and "juce://juce.backend/"
    does not admit "juce://juce.backend.elsewhere/". An empty base admits nothing. */
bool isUnderUrl (const juce::String& url, const juce::String& base);
} // namespace praxle
