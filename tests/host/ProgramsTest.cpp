// A host steps through the factory programs from its message thread while the audio
// thread runs: every program loads, and the audio stays clean and allocation free.
#include "AudioThread.h"
#include "HostFixture.h"
#include "Signals.h"

#include <iostream>

namespace praxle::host
{

using HostPrograms = HostFixture;

TEST_F (HostPrograms, SteppingThroughEveryProgramWhileProcessingKeepsTheAudioClean)
{
    // +18 dBFS: factory programs reach long decays and output gains above 0 dB.
    constexpr float peakBound = 8.0f;
    constexpr int rounds = 3, blockSize = 256;
    const auto programs = plugin().getNumPrograms();
    if (programs <= 1)
        GTEST_SKIP() << hosted->formatName() << " shows the host " << programs
                     << " program(s): nothing to step through";

    plugin().prepareToPlay (48000.0, blockSize);
    const auto noise = signals::whiteNoise (48000, 0.5f, 8);
    AudioThread audio (plugin(), noise, blockSize);
    for (int round = 0; round < rounds; ++round)
        for (int program = 0; program < programs; ++program)
        {
            plugin().setCurrentProgram (program);
            audio.waitForBlocks (4);
            EXPECT_EQ (plugin().getCurrentProgram(), program) << hosted->formatName();
        }
    audio.stop();

    expectCleanOutput (audio.runner(), peakBound);
    std::cout << "[ measured ] " << hosted->formatName() << " " << programs << " programs x " << rounds
              << ": peak " << toDecibels (audio.runner().stats.peak) << " dBFS over " << audio.runner().blocks
              << " blocks\n";
}

} // namespace praxle::host
