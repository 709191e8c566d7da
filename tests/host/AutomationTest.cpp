// Automation from another thread than the audio thread, as hosts and control surfaces
// send it: random values for every parameter while audio runs.
#include "AudioThread.h"
#include "HostFixture.h"
#include "HostOptions.h"
#include "Signals.h"

#include <iostream>
#include <random>

namespace praxle::host
{

using RandomAutomation = HostFixture;

TEST_F (RandomAutomation, OutputStaysFiniteAndBounded)
{
    // +24 dBFS: the output gain reaches +12 dB and a 20 s decay builds up the wet signal of
    // half-scale noise; anything beyond this is a runaway loop.
    constexpr float peakBound = 16.0f;
    constexpr int blockSize = 256;
    const auto duration = juce::RelativeTime::seconds (3.0 * hostOptions().durationScale);

    plugin().prepareToPlay (48000.0, blockSize);
    const auto noise = signals::whiteNoise (48000, 0.5f, 6);
    const auto& parameters = plugin().getParameters();
    std::mt19937 random (12);
    std::uniform_real_distribution<float> uniform (0.0f, 1.0f);
    int changes = 0;

    AudioThread audio (plugin(), noise, blockSize);
    for (const auto end = juce::Time::getCurrentTime() + duration; juce::Time::getCurrentTime() < end;
         ++changes)
    {
        auto* parameter = parameters[(int)(random() % (unsigned)parameters.size())];
        // Hosts use both: plain writes from automation, notifying ones from control surfaces.
        if (changes % 2 == 0)
            parameter->setValue (uniform (random));
        else
            parameter->setValueNotifyingHost (uniform (random));
        juce::Thread::sleep (1);
    }
    audio.stop();

    expectCleanOutput (audio.runner(), peakBound);
    std::cout << "[ measured ] " << hosted->formatName() << " " << changes << " random changes over "
              << audio.runner().blocks << " blocks: peak " << toDecibels (audio.runner().stats.peak)
              << " dBFS\n";
}

} // namespace praxle::host
