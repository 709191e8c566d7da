// Throughput of the whole plug-in: processBlock at 48 kHz stereo with default settings,
// reported as a real-time factor (seconds of audio processed per second of CPU time): on
// steady noise, during pair switches, and in silence once the tail has died away.
#include "frame/FxProcessor.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

namespace
{
constexpr double rate = 48000.0;

enum class Scenario
{
    steady,
    pairSwitch,
    silence
};

/** Silence long enough for the default hall's tail to fall below -120 dBFS and rest. */
void runIntoSilence (praxle::FxProcessor& plugin, juce::AudioBuffer<float>& block)
{
    juce::MidiBuffer midi;
    const auto blocks = (int)(14.0 * rate) / block.getNumSamples();
    for (int i = 0; i < blocks; ++i)
    {
        block.clear();
        plugin.processBlock (block, midi);
    }
}

void processBlock (benchmark::State& state, Scenario scenario)
{
    const auto switching = scenario == Scenario::pairSwitch;
    const auto silent = scenario == Scenario::silence;
    const auto blockSize = (int)state.range (0);
    juce::ScopedJuceInitialiser_GUI framework;
    std::unique_ptr<praxle::FxProcessor> plugin (dynamic_cast<praxle::FxProcessor*> (createPluginFilter()));
    plugin->setRateAndBufferSizeDetails (rate, blockSize);
    plugin->prepareToPlay (rate, blockSize);

    juce::AudioBuffer<float> block (2, blockSize);
    juce::Random random (1);
    juce::MidiBuffer midi;
    if (silent)
        runIntoSilence (*plugin, block);
    // Toggling two sounds every quarter second keeps a pair switch running all the time.
    const auto blocksPerToggle = std::max (1, (int)(0.25 * rate) / blockSize);
    int blocks = 0;
    bool toggled = false;
    for (auto _ : state)
    {
        if (switching && ++blocks % blocksPerToggle == 0)
        {
            state.PauseTiming();
            juce::NamedValueSet values;
            values.set ("hall_decay", (toggled = ! toggled) ? 3.0 : 4.2268763);
            plugin->jumpToValues (values);
            state.ResumeTiming();
        }
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
                block.setSample (c, i, silent ? 0.0f : 0.25f * (random.nextFloat() - 0.5f));
        plugin->processBlock (block, midi);
        benchmark::DoNotOptimize (block.getReadPointer (0));
    }
    const auto audioSeconds = (double)state.iterations() * blockSize / rate;
    state.counters["realTimeFactor"] = benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate);
    state.counters["nsPerFrame"] = benchmark::Counter (
        (double)state.iterations() * blockSize, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
} // namespace

BENCHMARK_CAPTURE (processBlock, steady, Scenario::steady)
    ->Arg (32)
    ->Arg (512)
    ->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (processBlock, pairSwitch, Scenario::pairSwitch)
    ->Arg (32)
    ->Arg (512)
    ->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (processBlock, silence, Scenario::silence)
    ->Arg (32)
    ->Arg (512)
    ->Unit (benchmark::kMicrosecond);
