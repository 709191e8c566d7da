// The editor opened and closed again and again on the message thread, as a user does,
// while the audio thread keeps processing.
#include "AudioThread.h"
#include "HostFixture.h"
#include "HostOptions.h"
#include "PluginWindow.h"
#include "Signals.h"

#include <iostream>
#include <thread>

namespace praxle::host
{
using EditorWhileProcessing = HostFixture;

TEST_F (EditorWhileProcessing, OpeningAndClosingTheEditorLeavesTheAudioClean)
{
    if (! displayAvailable())
        GTEST_SKIP() << "DISPLAY is not set: the editor needs an X display (run under xvfb-run)";

    // +12 dBFS, as for the host signals.
    constexpr float peakBound = 4.0f;
    constexpr int openings = 5, blockSize = 256;
    // Long enough for the web view to start and load its page.
    constexpr int shownMilliseconds = 400;

    plugin().prepareToPlay (48000.0, blockSize);
    const auto noise = signals::whiteNoise (48000, 0.5f, 2);
    AudioThread audio (plugin(), noise, blockSize);
    for (int opening = 0; opening < openings; ++opening)
    {
        auto window = std::make_unique<PluginWindow>();
        auto* editor = plugin().createEditorAndMakeActive();
        ASSERT_NE (editor, nullptr) << hosted->formatName() << ": no editor on opening " << opening + 1;
        window->show (editor);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (shownMilliseconds);
        EXPECT_GT (window->getContentComponent()->getWidth(), 0);
        window.reset();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    }
    audio.stop();

    expectCleanOutput (audio.runner(), peakBound);
    std::cout << "[ measured ] " << hosted->formatName() << " editor opened " << openings << " times over "
              << audio.runner().blocks << " blocks: peak " << toDecibels (audio.runner().stats.peak)
              << " dBFS\n";
}

// The web view's window answers a resize with a configure event, and the framework turns
// that event into a call queued for later. A host that closes the editor between the two
// (as a user who resizes and closes at once can make it do) must not have the queued call
// run against the closed editor. Each round closes the editor after one more pass of the
// event loop, so one of them closes it while the call is queued.
TEST_F (EditorWhileProcessing, ClosingTheEditorRightAfterAResizeLeavesNothingBehind)
{
    if (! displayAvailable())
        GTEST_SKIP() << "DISPLAY is not set: the editor needs an X display (run under xvfb-run)";

    constexpr int rounds = 4, shownMilliseconds = 400;
    auto& messages = *juce::MessageManager::getInstance();
    for (int passes = 0; passes < rounds; ++passes)
    {
        auto window = std::make_unique<PluginWindow>();
        auto* editor = plugin().createEditorAndMakeActive();
        ASSERT_NE (editor, nullptr) << hosted->formatName();
        window->show (editor);
        messages.runDispatchLoopUntil (shownMilliseconds);

        editor->setSize (editor->getWidth() + 40, editor->getHeight() + 30);
        for (int pass = 0; pass < passes; ++pass)
        {
            // Lets the configure event reach this process before the next single pass.
            std::this_thread::sleep_for (std::chrono::milliseconds (20));
            messages.runDispatchLoopUntil (0);
        }
        window.reset();
        messages.runDispatchLoopUntil (100);
    }
    SUCCEED() << hosted->formatName() << ": the process outlived every queued call";
}

// A host on a screen scaled by 2 tells the editor so (VST3's content scale, LV2's
// ui:scaleFactor): the editor opens at twice its pixels, and shrinks back at a scale of 1.
TEST_F (EditorWhileProcessing, TheHostsScaleSetsTheEditorsPixels)
{
    if (! displayAvailable())
        GTEST_SKIP() << "DISPLAY is not set: the editor needs an X display (run under xvfb-run)";

    constexpr int settleMilliseconds = 400;
    auto& messages = *juce::MessageManager::getInstance();
    PluginWindow window;
    auto* editor = plugin().createEditorAndMakeActive();
    ASSERT_NE (editor, nullptr) << hosted->formatName();
    window.show (editor);
    messages.runDispatchLoopUntil (settleMilliseconds);
    const auto atScaleOne = editor->getBounds();

    for (const auto scale : {2.0f, 1.0f})
    {
        editor->setScaleFactor (scale);
        messages.runDispatchLoopUntil (settleMilliseconds);
        EXPECT_NEAR (editor->getWidth(), atScaleOne.getWidth() * scale, 1.0)
            << hosted->formatName() << " at " << scale;
        EXPECT_NEAR (editor->getHeight(), atScaleOne.getHeight() * scale, 1.0)
            << hosted->formatName() << " at " << scale;
    }
}

// The page reports itself ready in its log once it has loaded, with its size and pixel ratio:
// the proof that the web view's helper started and the page came up, wherever the host runs
// and whatever its temporary folder allows.
TEST_F (EditorWhileProcessing, ThePageLoads)
{
    if (! displayAvailable())
        GTEST_SKIP() << "DISPLAY is not set: the editor needs an X display (run under xvfb-run)";

    constexpr int timeLimitMilliseconds = 60000, pollMilliseconds = 100;
    const auto pageLog = juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                             .getChildFile ("Library/Logs")
                             .getChildFile (plugin().getName())
                             .getChildFile ("ui.log");
    // The last ready line, with its time: a new one appears even when the log has rotated.
    const auto lastReadyLine = [&]
    {
        const auto lines = juce::StringArray::fromLines (pageLog.loadFileAsString());
        for (int line = lines.size(); --line >= 0;)
            if (lines[line].contains (" ready "))
                return lines[line];
        return juce::String();
    };
    const auto readyBefore = lastReadyLine();

    PluginWindow window;
    auto* editor = plugin().createEditorAndMakeActive();
    ASSERT_NE (editor, nullptr) << hosted->formatName();
    window.show (editor);

    auto ready = readyBefore;
    for (int waited = 0; ready == readyBefore && waited < timeLimitMilliseconds; waited += pollMilliseconds)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (pollMilliseconds);
        ready = lastReadyLine();
    }
    EXPECT_NE (ready, readyBefore) << hosted->formatName() << ": no new ready line in "
                                   << pageLog.getFullPathName();
    std::cout << "[ measured ] " << hosted->formatName() << ": " << ready << "\n";
}

} // namespace praxle::host
