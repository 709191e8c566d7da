/*
 * Plays a signal in a loop on its own thread, started by the constructor and ended by clearing an
 * atomic flag, while a block counter shows the test's thread its progress.
 */
#include "AudioThread.h"

namespace praxle::host
{

AudioThread::AudioThread (juce::AudioProcessor& plugin, const juce::AudioBuffer<float>& input,
                          int samplesPerBlock)
    : signal (input)
    , blockSize (samplesPerBlock)
    , playback (plugin, samplesPerBlock)
    , thread ([this] { run(); })
{
}

AudioThread::~AudioThread()
{
    stop();
}

void AudioThread::waitForBlocks (int count) const
{
    const auto target = blocksPlayed.load() + count;
    while (blocksPlayed.load() < target && running.load())
        std::this_thread::yield();
}

void AudioThread::stop()
{
    running = false;
    if (thread.joinable())
        thread.join();
}

void AudioThread::run()
{
    // The modulus keeps offset + blockSize below the signal's length, which must exceed blockSize:
    // with 48000 samples and 256, offset 47872 wraps to 128.
    for (int offset = 0; running.load(); offset = (offset + blockSize) % (signal.getNumSamples() - blockSize))
    {
        playback.playBlock (signal, offset, blockSize);
        ++blocksPlayed;
    }
}

} // namespace praxle::host
