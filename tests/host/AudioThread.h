#pragma once

#include "BlockRunner.h"

#include <atomic>
#include <thread>

namespace praxle::host
{

/** A host's audio thread: plays a signal through a prepared plug-in over and over in
    blocks of one size until stopped, while the test's thread does something else to the
    plug-in. The runner's figures may be read once stop() has returned. */
class AudioThread
{
public:
    /** Starts processing at once; the signal must outlive the thread. */
    AudioThread (juce::AudioProcessor& plugin, const juce::AudioBuffer<float>& signal, int blockSize);

    /** Stops the thread if the test has not. */
    ~AudioThread();

    /** Returns once the thread has played at least this many further blocks. */
    void waitForBlocks (int count) const;

    /** Ends processing and joins the thread. */
    void stop();

    /** What was played; read only after stop(). */
    const BlockRunner& runner() const { return playback; }

private:
    void run();

    const juce::AudioBuffer<float>& signal;
    const int blockSize;
    BlockRunner playback;
    std::atomic<bool> running{true};
    std::atomic<std::int64_t> blocksPlayed{0};
    std::thread thread;
};

} // namespace praxle::host
