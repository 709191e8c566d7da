// Tollivar beside the peer hall reverb (Dragonfly Hall Reverb) in one offline LV2 host, both
// with default settings at 48 kHz in stereo blocks of 256 frames, over three scenarios: white
// noise, silence, and noise with a factory preset loaded every second (Tollivar only; for the
// peer its noise figure is the comparison). Every scenario has an instance of its own, and the
// instances take turns one second of audio at a time, in an order that rotates from chunk to
// chunk, so that whatever else loads the machine falls on all of them alike; the figures are
// medians over the chunks. Usage: praxle_peer_bench [--rounds N] [--seconds S]
#include "ChunkStats.h"
#include "HostedPlugin.h"
#include "Report.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
using namespace praxle::bench;

constexpr float sampleRate = 48000.0f;
constexpr int32_t blockLength = 256;
/** Peak level of the white noise: about -17 dBFS RMS, a busy but unclipped reverb send. */
constexpr float noisePeak = 0.25f;
const std::string peerUri = "https://github.com/michaelwillis/dragonfly-reverb";

struct Options
{
    int rounds = 5;
    int seconds = 20;
};

struct Signal
{
    std::vector<float> left;
    std::vector<float> right;
};

Signal whiteNoise (size_t frames)
{
    std::minstd_rand random (1); // fixed seed: every run feeds the same noise
    std::uniform_real_distribution<float> sample (-noisePeak, noisePeak);
    Signal noise{std::vector<float> (frames), std::vector<float> (frames)};
    for (size_t i = 0; i < frames; ++i)
    {
        noise.left[i] = sample (random);
        noise.right[i] = sample (random);
    }
    return noise;
}

/** One scenario on one plug-in: its own instance, its input and the timings of its chunks. */
struct Lane
{
    std::string scenario;
    const LilvPlugin* lv2Plugin = nullptr;
    std::unique_ptr<HostedPlugin> plugin;
    const Signal* input = nullptr;
    /** Presets loaded one per chunk, in turn; empty for a steady scenario. */
    std::vector<const LilvState*> presets;
    size_t presetsLoaded = 0;
    std::vector<double> cpuNsPerFrame;
    std::vector<double> wallNsPerFrame;
    double sampledSquares = 0.0;
    size_t sampledFrames = 0;
};

/** A run of consecutive blocks: one second of audio, rounded to whole blocks. */
struct Chunk
{
    size_t firstBlock;
    size_t blocks;
};

Chunk chunkOfSecond (int second)
{
    const auto blocksPerSecond = (double)sampleRate / blockLength;
    const auto first = (size_t)(second * blocksPerSecond);
    return {first, (size_t)((second + 1) * blocksPerSecond) - first};
}

double threadCpuNs()
{
    timespec now{};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return (double)now.tv_sec * 1e9 + (double)now.tv_nsec;
}

double wallNs()
{
    return (double)std::chrono::duration_cast<std::chrono::nanoseconds> (
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void sampleOutput (Lane& lane)
{
    for (int channel = 0; channel < 2; ++channel)
    {
        const auto* samples = lane.plugin->output (channel);
        for (int32_t i = 0; i < blockLength; ++i)
            lane.sampledSquares += (double)samples[i] * samples[i];
    }
    lane.sampledFrames += blockLength;
}

/** Runs one chunk; a preset is loaded before it, outside the timed calls, as a host loads it
    between audio callbacks. */
void runChunk (Lane& lane, Chunk chunk, bool timed)
{
    if (! lane.presets.empty())
        lane.plugin->restore (lane.presets[lane.presetsLoaded++ % lane.presets.size()]);
    const auto cpuStart = threadCpuNs();
    const auto wallStart = wallNs();
    for (size_t block = chunk.firstBlock; block < chunk.firstBlock + chunk.blocks; ++block)
    {
        const auto offset = block * blockLength;
        lane.plugin->process (&lane.input->left[offset], &lane.input->right[offset], blockLength);
    }
    const auto cpuEnd = threadCpuNs();
    const auto wallEnd = wallNs();
    if (! timed)
        return;
    const auto frames = (double)(chunk.blocks * blockLength);
    lane.cpuNsPerFrame.push_back ((cpuEnd - cpuStart) / frames);
    lane.wallNsPerFrame.push_back ((wallEnd - wallStart) / frames);
    sampleOutput (lane);
}

void runRounds (std::vector<Lane>& lanes, const Options& options)
{
    // The first second is not timed: it takes the first touches of each instance's memory.
    for (auto& lane : lanes)
        runChunk (lane, chunkOfSecond (0), false);
    size_t turn = 0;
    for (int round = 0; round < options.rounds; ++round)
        for (int second = 0; second < options.seconds; ++second, ++turn)
            for (size_t i = 0; i < lanes.size(); ++i)
                runChunk (lanes[(turn + i) % lanes.size()], chunkOfSecond (second), true);
}

std::string loadAverage()
{
    std::ifstream file ("/proc/loadavg");
    std::string oneMinute;
    file >> oneMinute;
    return oneMinute.empty() ? "unknown" : oneMinute;
}

std::vector<std::string> headerLines (const Options& options, size_t presets, const std::string& loadBefore,
                                      const std::string& loadAfter)
{
    const auto text = [] (auto number) { return std::to_string (number); };
    return {"Tollivar beside the peer hall reverb in one LV2 host: 48 kHz, stereo blocks of 256 frames,",
            "default settings. Scenarios: white noise; silence; noise with one of Tollivar's " +
                text (presets) + " factory presets",
            "loaded every second (loading untimed, as a host does it between audio callbacks).",
            text (options.rounds) + " rounds of " + text (options.seconds) +
                " s per scenario, one instance per scenario, taking turns one second at a time",
            "in rotating order; medians over " + text (options.rounds * options.seconds) +
                " chunks each. Load average (1 min) " + loadBefore + " before, " + loadAfter + " after."};
}

ReportRow rowOf (const Lane& lane, double peerNoise, double ownNoise)
{
    ReportRow row;
    row.scenario = lane.scenario;
    row.plugin = lane.plugin->name;
    row.cpuNsPerFrame = quartilesOf (lane.cpuNsPerFrame);
    row.wallNsPerFrame = quartilesOf (lane.wallNsPerFrame).median;
    row.timesPeerNoise = row.cpuNsPerFrame.median / peerNoise;
    row.timesOwnNoise = row.cpuNsPerFrame.median / ownNoise;
    const auto meanSquare = lane.sampledSquares / (2.0 * (double)lane.sampledFrames);
    row.outputFinite = std::isfinite (meanSquare);
    row.outputDbfs = 10.0 * std::log10 (meanSquare);
    return row;
}

int positiveArgument (const char* text, const char* option)
{
    const auto value = std::atoi (text);
    if (value <= 0)
        throw std::runtime_error (std::string (option) + " needs a positive whole number");
    return value;
}

Options parseOptions (int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i)
    {
        const std::string option = argv[i];
        if (i + 1 >= argc || (option != "--rounds" && option != "--seconds"))
            throw std::runtime_error ("usage: praxle_peer_bench [--rounds N] [--seconds S]");
        (option == "--rounds" ? options.rounds : options.seconds) =
            positiveArgument (argv[++i], option.c_str());
    }
    return options;
}

/** LV2_PATH when set; otherwise the build's own Tollivar bundle and the system's LV2 folder. */
std::string lv2Path()
{
    if (std::getenv ("LV2_PATH") != nullptr)
        return {};
    return std::filesystem::path (PRAXLE_TOLLIVAR_LV2_BUNDLE).parent_path().string() + ":/usr/lib/lv2";
}

void run (const Options& options)
{
    Lv2Host host ({sampleRate, blockLength}, lv2Path());
    const auto* tollivar = host.findPlugin (PRAXLE_LV2_URI);
    const auto* peer = host.findPlugin (peerUri);
    const auto presets = host.presetsOf (tollivar);
    if (presets.size() < 2)
        throw std::runtime_error ("Tollivar lists fewer than two presets to switch between");

    const auto frames = (size_t)chunkOfSecond (options.seconds).firstBlock * blockLength;
    const auto noise = whiteNoise (frames);
    const Signal silence{std::vector<float> (frames), std::vector<float> (frames)};
    std::vector<Lane> lanes (5);
    const auto addLane = [&] (size_t i, const char* scenario, const LilvPlugin* plugin, const Signal& input)
    {
        lanes[i].scenario = scenario;
        lanes[i].lv2Plugin = plugin;
        lanes[i].plugin = std::make_unique<HostedPlugin> (host, plugin);
        lanes[i].input = &input;
    };
    addLane (0, "noise", tollivar, noise);
    addLane (1, "noise", peer, noise);
    addLane (2, "silence", tollivar, silence);
    addLane (3, "silence", peer, silence);
    addLane (4, "switch", tollivar, noise);
    for (const auto& preset : presets)
        lanes[4].presets.push_back (preset.get());

    const auto loadBefore = loadAverage();
    runRounds (lanes, options);
    const auto peerNoise = quartilesOf (lanes[1].cpuNsPerFrame).median;
    const auto tollivarNoise = quartilesOf (lanes[0].cpuNsPerFrame).median;
    std::vector<ReportRow> rows;
    for (const auto& lane : lanes)
        rows.push_back (rowOf (lane, peerNoise, lane.lv2Plugin == peer ? peerNoise : tollivarNoise));
    printReport (headerLines (options, presets.size(), loadBefore, loadAverage()), rows);
}
} // namespace

int main (int argc, char** argv)
{
    try
    {
        run (parseOptions (argc, argv));
        return 0;
    }
    catch (const std::exception& error)
    {
        std::fprintf (stderr, "praxle_peer_bench: %s\n", error.what());
        return 1;
    }
}
