#include "editor/PageLog.h"

namespace praxle
{
namespace
{
/** Bytes of the output buffer when the file is opened for an entry. */
constexpr size_t writeBufferBytes = 16384;
constexpr juce::juce_wchar replacementCharacter = 0xfffd;

/** Characters a viewer or terminal would act on rather than show: C0 and C1 controls
    (tab aside), DEL, and the Unicode line and paragraph separators. */
bool isControl (juce::juce_wchar c)
{
    return (c < 0x20 && c != '\t') || (c >= 0x7f && c < 0xa0) || c == 0x2028 || c == 0x2029;
}

juce::String cut (const juce::String& message)
{
    const auto length = message.length();
    if (length <= PageLog::maxMessageChars)
        return message;
    return message.substring (0, PageLog::maxMessageChars) + " [" +
           juce::String (length - PageLog::maxMessageChars) + " more characters]";
}
} // namespace

PageLog::PageLog (juce::File file)
    : logFile (std::move (file))
{
}

juce::File PageLog::defaultFileFor (const juce::String& pluginName)
{
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory)
        .getChildFile ("Library/Logs")
        .getChildFile (pluginName)
        .getChildFile ("ui.log");
}

juce::File PageLog::rotatedFile() const
{
    return logFile.getSiblingFile (logFile.getFileName() + ".1");
}

juce::String PageLog::entryFor (const juce::String& stamp, const juce::String& message)
{
    const auto text = cut (message);
    juce::String entry;
    entry.preallocateBytes ((size_t)stamp.getNumBytesAsUTF8() + (size_t)text.getNumBytesAsUTF8() + 16);
    entry << stamp << ' ';
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (c == '\r' || c == '\n')
        {
            if (c == '\r' && *p == '\n')
                ++p;
            entry << "\r\n ";
        }
        else
        {
            entry += isControl (c) ? replacementCharacter : c;
        }
    }
    return entry + "\r\n";
}

void PageLog::makeRoomFor (juce::int64 entryBytes) const
{
    if (logFile.getSize() + entryBytes > maxFileBytes)
        logFile.moveFileTo (rotatedFile());
}

void PageLog::append (const juce::String& message) const
{
    logFile.getParentDirectory().createDirectory();
    const auto entry = entryFor (juce::Time::getCurrentTime().toISO8601 (true), message);
    makeRoomFor ((juce::int64)entry.getNumBytesAsUTF8());

    juce::FileOutputStream out (logFile, writeBufferBytes);
    if (out.openedOk())
        out.writeText (entry, false, false, nullptr);
}
} // namespace praxle
