#pragma once

#include <memory>

namespace praxle::clap
{
/** The framework's message loop on Linux, where a plug-in has to bring its own. */
namespace messages
{
/** While any object of this class lives, the framework's messages run on its own background
    thread, shared by every instance, as in the framework's other Linux formats. */
class BackgroundThread
{
public:
    BackgroundThread();
    ~BackgroundThread();
    BackgroundThread (const BackgroundThread&) = delete;
    BackgroundThread& operator= (const BackgroundThread&) = delete;

private:
    struct Holder;
    std::unique_ptr<Holder> holder;
};

/** While any object of this class lives, the thread that made it is the framework's message
    thread and the host drives the loop through pump(); the background thread waits. */
class HostDriven
{
public:
    HostDriven();
    ~HostDriven();
    HostDriven (const HostDriven&) = delete;
    HostDriven& operator= (const HostDriven&) = delete;

    /** Runs every message that is waiting, then returns. */
    void pump();

private:
    struct Holder;
    std::unique_ptr<Holder> holder;
};
} // namespace messages
} // namespace praxle::clap
