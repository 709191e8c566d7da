// A host that loads the plug-in again and again, and a user who opens and closes its editor
// faster than the web view can start: the web view's helper process must never be sent a
// page or a script for a view that is gone or not yet made (it says so on stderr with a
// GLib CRITICAL line), and no helper may outlive its editor.
#include "HostFixture.h"
#include "HostOptions.h"
#include "PluginWindow.h"

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

namespace praxle::host
{
namespace
{
/** Sends this process's stderr, and so that of every child it starts meanwhile, into a file
    while it lives, and gives back the lines that contain a word. */
class CapturedStderr
{
public:
    CapturedStderr()
    {
        std::fflush (stderr);
        saved = dup (STDERR_FILENO);
        const auto target =
            open (file.getFile().getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2 (target, STDERR_FILENO);
        close (target);
    }

    ~CapturedStderr() { restore(); }

    /** Restores stderr and returns the captured lines that contain word. */
    std::vector<std::string> linesWith (const std::string& word)
    {
        restore();
        std::vector<std::string> found;
        std::ifstream captured (file.getFile().getFullPathName().toStdString());
        for (std::string line; std::getline (captured, line);)
            if (line.find (word) != std::string::npos)
                found.push_back (line);
        return found;
    }

private:
    void restore()
    {
        if (saved < 0)
            return;
        std::fflush (stderr);
        dup2 (saved, STDERR_FILENO);
        close (saved);
        saved = -1;
    }

    juce::TemporaryFile file{".log"};
    int saved = -1;
};

/** The processes whose parent is this one: the web view's helpers among them. */
int childProcesses()
{
    int children = 0;
    const auto self = std::to_string (getpid());
    for (const auto& entry :
         juce::RangedDirectoryIterator (juce::File ("/proc"), false, "*", juce::File::findDirectories))
    {
        const auto fields =
            juce::StringArray::fromTokens (entry.getFile().getChildFile ("stat").loadFileAsString(), " ", "");
        // pid (name) state ppid: a name with spaces shifts the fields, but then the state is no single
        // letter.
        if (fields.size() > 3 && fields[3].toStdString() == self)
            ++children;
    }
    return children;
}

using EditorLifecycle = HostFixture;

TEST_F (EditorLifecycle, QuickLoadsAndEditorsLeaveNoHelperAndNoCriticalLine)
{
    if (! displayAvailable())
        GTEST_SKIP() << "DISPLAY is not set: the editor needs an X display (run under xvfb-run)";

    constexpr int loads = 10, openings = 50;
    auto& messages = *juce::MessageManager::getInstance();
    // How long each editor stays open, in turn: closed at once, after a pass of the event
    // loop, before the page has loaded, while it loads, and after it has loaded.
    const std::vector<int> shownMilliseconds{0, 1, 20, 120, 600};

    CapturedStderr stderrLog;
    const auto childrenBefore = childProcesses();
    int helpersLeft = 0;

    for (int load = 0; load < loads; ++load)
    {
        const HostedPlugin loaded (hostOptions().plugin, 48000.0, defaultBlockSize);
        ASSERT_NE (loaded.instance(), nullptr) << loaded.error();
        // Some workstations make the editor's view at every load, to learn whether there is
        // one, and drop it again without ever showing it.
        if (load % 2 == 1)
            delete loaded.instance()->createEditorAndMakeActive();
        messages.runDispatchLoopUntil (1);
    }

    for (int opening = 0; opening < openings; ++opening)
    {
        {
            PluginWindow window;
            auto* editor = plugin().createEditorAndMakeActive();
            ASSERT_NE (editor, nullptr) << hosted->formatName();
            window.show (editor);
            if (const auto shown = shownMilliseconds[(size_t)opening % shownMilliseconds.size()]; shown > 0)
                messages.runDispatchLoopUntil (shown);
        }
        messages.runDispatchLoopUntil (1);
        helpersLeft = std::max (helpersLeft, childProcesses() - childrenBefore);
    }

    const auto critical = stderrLog.linesWith ("CRITICAL");
    EXPECT_EQ (helpersLeft, 0) << hosted->formatName() << ": a web view helper outlived its editor";
    EXPECT_TRUE (critical.empty()) << hosted->formatName() << ": " << critical.size()
                                   << " CRITICAL lines, the first: " << critical.front();
}
} // namespace
} // namespace praxle::host
