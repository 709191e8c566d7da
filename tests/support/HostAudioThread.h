#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cmath>
#include <random>
#include <thread>

namespace praxle::test
{

/** Processes noise through a processor on its own thread, the way a host's audio thread
    does, from construction until stop(); remembers whether any output sample was not finite.
    Header-only, so that it needs no framework in the support library. */
class HostAudioThread
{
public:
    HostAudioThread (juce::AudioProcessor& processorToRun, int blockSize)
        : processor (processorToRun)
    {
        processor.prepareToPlay (48000.0, blockSize);
        thread = std::thread ([this, blockSize] { run (blockSize); });
    }

    ~HostAudioThread() { stop(); }
    HostAudioThread (const HostAudioThread&) = delete;
    HostAudioThread& operator= (const HostAudioThread&) = delete;

    void stop()
    {
        running = false;
        if (thread.joinable())
            thread.join();
    }

    /** Host blocks processed so far. */
    int blocks() const { return processed.load(); }

    /** Waits until at least n more blocks have been processed. */
    void waitForBlocks (int n) const
    {
        const auto target = blocks() + n;
        while (running && blocks() < target)
            std::this_thread::yield();
    }

    bool outputWasFinite() const { return finite.load(); }

private:
    void run (int blockSize)
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        std::minstd_rand noise (7);
        std::uniform_real_distribution<float> sample (-0.5f, 0.5f);
        while (running)
        {
            for (int channel = 0; channel < 2; ++channel)
                for (auto& x : juce::Span (buffer.getWritePointer (channel), (size_t)blockSize))
                    x = sample (noise);
            processor.processBlock (buffer, midi);
            for (int channel = 0; channel < 2; ++channel)
                for (auto x : juce::Span (buffer.getReadPointer (channel), (size_t)blockSize))
                    if (! std::isfinite (x))
                        finite = false;
            ++processed;
        }
    }

    juce::AudioProcessor& processor;
    std::atomic<bool> running{true};
    std::atomic<int> processed{0};
    std::atomic<bool> finite{true};
    std::thread thread;
};

} // namespace praxle::test
