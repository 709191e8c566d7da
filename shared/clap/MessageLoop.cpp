// The framework keeps its Linux message thread classes in its plug-in client's private headers,
// with no public equivalent: a plug-in on Linux has no other way to run the framework's messages
// on a thread of its own or from its host's timer. They need the X11 declarations; this file
// alone includes them (see CMakeLists.txt).
#include "clap/MessageLoop.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <juce_audio_plugin_client/detail/juce_LinuxMessageThread.h>

namespace praxle::clap::messages
{
struct BackgroundThread::Holder
{
    juce::SharedResourcePointer<juce::detail::MessageThread> thread;
};

BackgroundThread::BackgroundThread()
    : holder (std::make_unique<Holder>())
{
}

BackgroundThread::~BackgroundThread() = default;

struct HostDriven::Holder
{
    juce::SharedResourcePointer<juce::detail::HostDrivenEventLoop> loop;
};

HostDriven::HostDriven()
    : holder (std::make_unique<Holder>())
{
}

HostDriven::~HostDriven() = default;

void HostDriven::pump()
{
    holder->loop->processPendingEvents();
}
} // namespace praxle::clap::messages
