// The page's log file: stamped entries, CR LF line ends, and text from the page that must
// neither pass for extra entries nor grow the file without bound.
#include "editor/PageLog.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <regex>

using praxle::PageLog;

namespace
{
// Each test gets its own temporary root, and the log's path lies two folders below it. Nothing
// here creates those folders, so a test that appends first also checks that append makes them. The
// log is built from root, so root must stay declared first.
class PageLogTest : public testing::Test
{
protected:
    ~PageLogTest() override { root.deleteRecursively(); }

    /** The file's lines, each without its CR LF; fails when a line end is not CR LF. */
    std::vector<std::string> lines() const
    {
        const auto text = log.file().loadFileAsString().toStdString();
        std::vector<std::string> result;
        size_t start = 0;
        // The search stops at CR or LF, whichever comes first, so a bare one of either kind is
        // caught. For "a\r\nb\r\n" end is 1, start 3, end 4 and start 6, the text's size. A
        // missing or empty file gives no lines and passes.
        for (auto end = text.find_first_of ("\r\n"); end != std::string::npos;
             end = text.find_first_of ("\r\n", start))
        {
            EXPECT_EQ (text.compare (end, 2, "\r\n"), 0) << "bare line end at byte " << end;
            result.push_back (text.substr (start, end - start));
            start = end + 2;
        }
        EXPECT_EQ (start, text.size()) << "text after the last line end";
        return result;
    }

    static bool isStamped (const std::string& line)
    {
        // The pattern is anchored at the start and includes the space after the stamp. It accepts
        // Z or a numeric offset as the zone.
        static const std::regex stamp (R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}(Z|[+-]\d\d:\d\d) )");
        return std::regex_search (line, stamp);
    }

    const juce::File root = praxle::test::uniqueTempFolder ("praxle-log");
    PageLog log{root.getChildFile ("Logs/Tollivar/ui.log")};
};
} // namespace

TEST_F (PageLogTest, TheFileIsInTheHomeFoldersLogs)
{
    EXPECT_EQ (PageLog::defaultFileFor ("Tollivar"),
               juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                   .getChildFile ("Library/Logs/Tollivar/ui.log"));
}

TEST_F (PageLogTest, EachCallIsOneStampedEntryInANewFolder)
{
    log.append ("first");
    log.append ("second");
    const auto written = lines();
    ASSERT_EQ (written.size(), 2u);
    EXPECT_TRUE (isStamped (written[0])) << written[0];
    EXPECT_TRUE (written[0].ends_with (" first"));
    EXPECT_TRUE (written[1].ends_with (" second"));
}

TEST_F (PageLogTest, MessageLinesBecomeUnstampedCrLfLines)
{
    for (const auto* lineEnd : {"\n", "\r\n", "\r"})
    {
        // Without a fresh file for each line end, the second pass would find four lines instead of
        // two. "\r\n" has to count as one break, or an empty third line would appear.
        log.file().deleteFile();
        log.append (juce::String ("one") + lineEnd + "two");
        const auto written = lines();
        ASSERT_EQ (written.size(), 2u);
        EXPECT_TRUE (isStamped (written[0]));
        EXPECT_FALSE (isStamped (written[1]));
        EXPECT_TRUE (written[1].ends_with ("two"));
    }
}

TEST_F (PageLogTest, PageTextCannotForgeEntries)
{
    // Only \n, \r\n and \r split this text, which gives the four lines expected below. The
    // vertical tab, form feed, U+2028 and U+0085 must not start a line, so the stamp behind U+2028
    // stays inside the fourth.
    const juce::String forged = "real\n2024-01-01T00:00:00.000Z forged\r\n2024-01-01T00:00:00.000+02:00 too\r"
                                "\x1b[2J\v\f" +
                                juce::String::charToString (0x2028) + "2024-01-01T00:00:00.000Z x" +
                                juce::String::charToString (0x85) + "end\t!";
    log.append (forged);
    const auto written = lines();
    ASSERT_EQ (written.size(), 4u);
    EXPECT_EQ (std::count_if (written.begin(), written.end(), isStamped), 1);
    for (const auto& line : written)
        for (auto byte : line)
            EXPECT_TRUE ((unsigned char)byte >= 0x20 || byte == '\t') << "control byte " << (int)byte;
    EXPECT_TRUE (written[3].ends_with ("end\t!"));
}

TEST_F (PageLogTest, HugeMessagesAreCut)
{
    const auto huge = juce::String::repeatedString ("x", 1 << 20);
    log.append (huge);
    const auto written = lines();
    ASSERT_EQ (written.size(), 1u);
    // The 100 spare bytes cover the stamp, at most 30, and the note about the cut, 26 with its
    // seven-digit count.
    EXPECT_LT (written[0].size(), (size_t)PageLog::maxMessageChars + 100);
    EXPECT_TRUE (written[0].ends_with (" [" + std::to_string ((1 << 20) - PageLog::maxMessageChars) +
                                       " more characters]"));
}

TEST_F (PageLogTest, AFullFileIsRotatedAside)
{
    log.file().getParentDirectory().createDirectory();
    // With its CR LF this text is 100 bytes short of the limit. The entry "fits" takes 31 or 36
    // bytes, depending on the zone, so it still goes in; the long one after it does not. The null
    // line-end argument makes the framework write the text unchanged, which keeps the count exact.
    const auto old = juce::String::repeatedString ("o", (int)PageLog::maxFileBytes - 102) + "\r\n";
    ASSERT_TRUE (log.file().replaceWithText (old, false, false, nullptr));

    log.append ("fits");
    EXPECT_FALSE (log.rotatedFile().exists());
    log.append (juce::String::repeatedString ("y", PageLog::maxMessageChars));

    const auto rotated = log.rotatedFile().loadFileAsString();
    EXPECT_TRUE (rotated.startsWith (old));
    EXPECT_TRUE (rotated.endsWith (" fits\r\n"));
    ASSERT_EQ (lines().size(), 1u);
    EXPECT_LE (log.file().getSize(), PageLog::maxFileBytes);
}

TEST_F (PageLogTest, AFileThatCannotBeOpenedDropsTheEntry)
{
    // A plain file named Logs stops the log's folder from being made. The root has to exist first,
    // or the blocker could not be written.
    const auto blocker = root.getChildFile ("Logs");
    root.createDirectory();
    ASSERT_TRUE (blocker.replaceWithText ("a file where the folder should be"));
    log.append ("lost");
    EXPECT_FALSE (log.file().exists());
}
