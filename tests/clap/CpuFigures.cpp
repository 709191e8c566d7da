// CPU per stereo frame on noise and on silence, printed, never judged: the figures depend on
// the machine. On silence the plug-in is called on every block, as a host that ignores the
// statuses would; the statuses it returned are counted beside the figure.
#include "HostOptions.h"
#include "Render.h"

#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <map>

namespace praxle::clapHost
{
namespace
{
constexpr double rate = 48000.0;
constexpr std::uint32_t blockSize = 256;

const char* statusName (clap_process_status status)
{
    switch (status)
    {
        case CLAP_PROCESS_CONTINUE:
            return "continue";
        case CLAP_PROCESS_CONTINUE_IF_NOT_QUIET:
            return "continue-if-not-quiet";
        case CLAP_PROCESS_TAIL:
            return "tail";
        case CLAP_PROCESS_SLEEP:
            return "sleep";
        default:
            return "error";
    }
}

void measure (Instance& instance, const char* what, const Stereo& input)
{
    std::vector<clap_process_status> statuses;
    statuses.reserve (input.frames() / blockSize + 1);
    const auto start = std::chrono::steady_clock::now();
    render (instance, input, blockSize, {}, &statuses);
    const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
    std::map<std::string, int> counts;
    for (const auto s : statuses)
        ++counts[statusName (s)];
    std::cout << "[ measured ] " << library().descriptor()->name << ", " << what << ": "
              << elapsed.count() / static_cast<double> (input.frames()) << " ns per stereo frame; statuses";
    for (const auto& [name, count] : counts)
        std::cout << ' ' << name << " x" << count;
    std::cout << '\n';
}
} // namespace

TEST (Cpu, NanosecondsPerStereoFrameOnNoiseAndOnSilence)
{
    Instance instance (library());
    ASSERT_TRUE (instance.activate (rate, blockSize));
    const auto tenSeconds = static_cast<std::size_t> (10 * rate);
    render (instance, noise (blockSize * 100, 0.5f), blockSize);
    measure (instance, "noise -6 dBFS, 10 s", noise (tenSeconds, 0.5f, 11));
    // The tail of the noise rings first; after 30 s of silence it has died away.
    measure (instance, "silence, first 10 s", Stereo (tenSeconds));
    render (instance, Stereo (2 * tenSeconds), blockSize);
    measure (instance, "silence after 30 s", Stereo (tenSeconds));
    SUCCEED();
}
} // namespace praxle::clapHost
