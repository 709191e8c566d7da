#pragma once

#include <juce_core/juce_core.h>

namespace praxle
{
/** The page's log file: one entry per call, stamped with the local time in ISO 8601 form,
    in 8-bit text with CR LF line ends. The page's text is untrusted: control characters
    are replaced, a message is cut to maxMessageChars, every line of a message after its
    first starts with a blank so that no text can pass for a stamped entry, and the file
    is rotated to a ".1" sibling before it would grow past maxFileBytes. */
class PageLog
{
public:
    /** Characters of one message that are kept; the rest is counted, not written. */
    static constexpr int maxMessageChars = 4096;
    /** Size in bytes past which the file is moved aside and a new one begun. */
    static constexpr juce::int64 maxFileBytes = 1 << 20;

    explicit PageLog (juce::File logFile);

    /** ~/Library/Logs/<pluginName>/ui.log. */
    static juce::File defaultFileFor (const juce::String& pluginName);

    /** Appends one entry for message, creating the folder when needed. A file that cannot
        be opened drops the entry without a message. */
    void append (const juce::String& message) const;

    /** The entry as written: stamp, one blank, the cleaned message, CR LF. */
    static juce::String entryFor (const juce::String& stamp, const juce::String& message);

    /** The file entries are appended to. */
    const juce::File& file() const { return logFile; }
    /** Where the previous entries go when the file is full. */
    juce::File rotatedFile() const;

private:
    void makeRoomFor (juce::int64 entryBytes) const;

    juce::File logFile;
};
} // namespace praxle
