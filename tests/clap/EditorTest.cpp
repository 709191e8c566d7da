// The editor embedded in a host window on X11 (a virtual display under the test command), with
// the framework's messages run from the host's timers.
#include "HostOptions.h"
#include "HostWindow.h"
#include "Instance.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

namespace praxle::clapHost
{
using namespace std::chrono_literals;

namespace
{
struct Size
{
    std::uint32_t width = 0, height = 0;
};

/** The editor's size as the plug-in reports it; zero when it reports none. */
Size editorSize (const clap_plugin_gui_t& gui, const clap_plugin_t& plugin)
{
    Size size;
    // A refused call may already have written to one of the fields, so a fresh zero Size is
    // returned instead of the partly filled one.
    if (! gui.get_size (&plugin, &size.width, &size.height))
        return {};
    return size;
}

/** The last line of the page's log that says the page is ready, or "" when there is none. */
std::string lastReadyLine (const std::filesystem::path& pageLog)
{
    std::string ready;
    std::ifstream log (pageLog);
    for (std::string line; std::getline (log, line);)
        if (line.find (" ready ") != std::string::npos)
            ready = line;
    return ready;
}

/** Embeds the created editor in the host's window and shows it. */
bool embedAndShow (const clap_plugin_gui_t& gui, const clap_plugin_t& plugin, const HostWindow& host)
{
    const auto window = host.clapWindow();
    // The parent has to be set before the editor is shown; when it is refused, show is not called
    // at all.
    return gui.set_parent (&plugin, &window) && gui.show (&plugin);
}
} // namespace

TEST (Editor, EmbedsShowsHidesAndClosesAgainAndAgain)
{
    if (! displayAvailable())
        GTEST_SKIP() << "DISPLAY is not set: the editor needs an X display (run under xvfb-run)";
    Instance instance (library());
    const auto* gui = instance.gui();
    ASSERT_NE (gui, nullptr);
    const auto& plugin = instance.clap();
    ASSERT_TRUE (gui->is_api_supported (&plugin, CLAP_WINDOW_API_X11, false));
    // One host window, as a host keeps its plug-in window frame between openings.
    const HostWindow host;
    ASSERT_TRUE (host.isOpen());
    // The second pass shows that destroy left the plug-in able to create an editor again in the
    // same instance and the same host window.
    for (int opening = 0; opening < 2; ++opening)
    {
        SCOPED_TRACE (opening);
        ASSERT_TRUE (gui->create (&plugin, CLAP_WINDOW_API_X11, false));
        // The result is ignored because a plug-in may decline a scale; the resizing test requires
        // ours to accept it.
        gui->set_scale (&plugin, 1.0);
        const auto size = editorSize (*gui, plugin);
        EXPECT_GT (size.width, 0u);
        EXPECT_GT (size.height, 0u);
        ASSERT_TRUE (embedAndShow (*gui, plugin, host));
        // The editor's messages run only while the host's timers are pumped, so its window is
        // given this time to appear before the children are counted. Exactly one child on the
        // second pass also means that the first editor's window is gone.
        instance.host().pumpTimers (plugin, 700ms);
        EXPECT_EQ (host.children(), 1u) << "the editor is not embedded in the host's window";
        EXPECT_TRUE (gui->hide (&plugin));
        instance.host().pumpTimers (plugin, 100ms);
        gui->destroy (&plugin);
        instance.host().pumpTimers (plugin, 50ms);
    }
    // Printed without being judged, since this test is not limited to our plug-in; the resizing
    // test requires ours to leave none.
    std::cout << "[ measured ] " << library().descriptor()->name << " editor: timers left registered "
              << instance.host().timerCount() << "\n";
}

TEST (Editor, HostResizingKeepsTheAspectAndTheLimits)
{
    PRAXLE_ONLY_OURS();
    if (! displayAvailable())
        GTEST_SKIP() << "DISPLAY is not set: the editor needs an X display (run under xvfb-run)";
    Instance instance (library());
    const auto* gui = instance.gui();
    const auto& plugin = instance.clap();
    const HostWindow host;
    ASSERT_TRUE (gui->create (&plugin, CLAP_WINDOW_API_X11, false));
    EXPECT_EQ (instance.host().timerCount(), 1u) << "the message loop runs from one host timer";
    EXPECT_TRUE (gui->set_scale (&plugin, 1.0));
    const auto opened = editorSize (*gui, plugin);
    EXPECT_EQ (opened.width, 864u);
    EXPECT_EQ (opened.height, 768u);
    ASSERT_TRUE (embedAndShow (*gui, plugin, host));
    instance.host().pumpTimers (plugin, 300ms);

    ASSERT_TRUE (gui->can_resize (&plugin));
    clap_gui_resize_hints_t hints{};
    ASSERT_TRUE (gui->get_resize_hints (&plugin, &hints));
    EXPECT_TRUE (hints.can_resize_horizontally && hints.can_resize_vertically && hints.preserve_aspect_ratio);
    const auto aspect = static_cast<double> (hints.aspect_ratio_width) / hints.aspect_ratio_height;
    EXPECT_NEAR (aspect, 1363.0 / 1212.0, 1e-3);

    const struct
    {
        std::uint32_t width, height, expectedWidth;
    } cases[] = {{1296, 300, 1296}, {200, 200, 648}, {5000, 5000, 1944}};
    for (const auto& c : cases)
    {
        std::uint32_t w = c.width, h = c.height;
        ASSERT_TRUE (gui->adjust_size (&plugin, &w, &h));
        EXPECT_EQ (w, c.expectedWidth) << c.width << " x " << c.height;
        EXPECT_NEAR (static_cast<double> (w) / h, aspect, 2.0 / h);
        ASSERT_TRUE (gui->set_size (&plugin, w, h));
        instance.host().pumpTimers (plugin, 100ms);
        const auto now = editorSize (*gui, plugin);
        EXPECT_EQ (now.width, w);
        EXPECT_EQ (now.height, h);
    }
    // A host that settles on a size without asking adjust_size first gets an editor that fills
    // it whole, within the limits (at least 648 x 576, the smallest window at the page's aspect):
    // the page lays itself out inside whatever shape it is given.
    const struct
    {
        std::uint32_t width, height, expectedWidth, expectedHeight;
    } settled[] = {{1200, 1000, 1200, 1000}, {1000, 900, 1000, 900}, {100, 100, 648, 576}};
    for (const auto& c : settled)
    {
        ASSERT_TRUE (gui->set_size (&plugin, c.width, c.height));
        instance.host().pumpTimers (plugin, 100ms);
        const auto now = editorSize (*gui, plugin);
        EXPECT_EQ (now.width, c.expectedWidth) << c.width << " x " << c.height;
        EXPECT_EQ (now.height, c.expectedHeight) << c.width << " x " << c.height;
    }
    EXPECT_EQ (instance.host().resizeRequests, 0) << "a host-driven size is not asked back of the host";

    // The host's scale makes the same editor larger in its pixels.
    EXPECT_TRUE (gui->set_scale (&plugin, 2.0));
    EXPECT_EQ (editorSize (*gui, plugin).width, 2 * 648u) << "twice the last, smallest size";
    gui->destroy (&plugin);
    EXPECT_EQ (instance.host().timerCount(), 0u);
}

// The page writes a ready line, with its time, into its log once it has loaded: the proof that
// the web view's helper started and the page came up in the host's window.
TEST (Editor, ThePageLoads)
{
    PRAXLE_ONLY_OURS();
    if (! displayAvailable())
        GTEST_SKIP() << "DISPLAY is not set: the editor needs an X display (run under xvfb-run)";
    const auto* home = std::getenv ("HOME");
    ASSERT_NE (home, nullptr);
    const auto pageLog =
        std::filesystem::path (home) / "Library/Logs" / library().descriptor()->name / "ui.log";
    const auto readyBefore = lastReadyLine (pageLog);

    Instance instance (library());
    const auto* gui = instance.gui();
    ASSERT_NE (gui, nullptr);
    const auto& plugin = instance.clap();
    const HostWindow host;
    ASSERT_TRUE (gui->create (&plugin, CLAP_WINDOW_API_X11, false));
    ASSERT_TRUE (embedAndShow (*gui, plugin, host));

    auto ready = readyBefore;
    for (auto waited = 0ms; ready == readyBefore && waited < 60s; waited += 100ms)
    {
        instance.host().pumpTimers (plugin, 100ms);
        ready = lastReadyLine (pageLog);
    }
    EXPECT_NE (ready, readyBefore) << "no new ready line in " << pageLog;
    std::cout << "[ measured ] " << ready << "\n";
    gui->destroy (&plugin);
}
} // namespace praxle::clapHost
