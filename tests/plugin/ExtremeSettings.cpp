// Every control at the ends of its range, alone and together, with full-scale input for a
// long stretch at 96 kHz: the networks never run away, never produce a NaN, and the level
// stays bounded. Slow growth only shows after many seconds, hence the long renders; they
// live in their own binary so that the sanitizer builds need not run them.
#include "frame/FxProcessor.h"
#include "support/PluginInstance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace
{
using praxle::test::makePlugin;

constexpr double sampleRate = 96000.0;
constexpr int blockSize = 512;
constexpr int windowSamples = (int)sampleRate; // one-second windows

/** Output peak above which the plug-in is taken to have run away: +36 dBFS, with the
    output control's +12 dB included. */
constexpr float peakBound = 64.0f;
/** The loudest second near the end may exceed the loudest of the settled seconds before
    it by at most this factor (+3.5 dB): a stable network's level stops rising. */
constexpr double growthBound = 1.5;

struct Setting
{
    juce::String id;
    float normalised;
};

struct ExtremeCase
{
    juce::String name;
    std::vector<Setting> settings;
    int seconds;
};

struct Window
{
    double rms = 0.0;
    float peak = 0.0f;
    bool finite = true;
};

juce::StringArray controlIds()
{
    juce::StringArray ids;
    auto plugin = makePlugin();
    for (auto* parameter : plugin->getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
            ranged != nullptr && parameter != plugin->getBypassParameter())
            ids.add (ranged->getParameterID());
    return ids;
}

/** Each control alone at each end of its range, then all of them together in several
    mixtures: everything at the bottom, everything at the top (frozen, with input), the
    longest decays with the largest spaces unfrozen, and the two alternations. */
std::vector<ExtremeCase> extremeCases()
{
    // Long enough for the longest decay's level to build up and settle: its energy rises
    // with a time constant of under 1.5 s.
    constexpr int aloneSeconds = 5;
    constexpr int togetherSeconds = 24;
    const auto ids = controlIds();
    std::vector<ExtremeCase> cases;
    for (const auto& id : ids)
        for (const auto end : {0.0f, 1.0f})
            cases.push_back (
                {id + (end > 0.0f ? " at its top" : " at its bottom"), {{id, end}}, aloneSeconds});

    const auto together = [&] (const juce::String& name, auto endFor)
    {
        ExtremeCase c{name, {}, togetherSeconds};
        for (int i = 0; i < ids.size(); ++i)
            c.settings.push_back ({ids[i], endFor (i, ids[i])});
        cases.push_back (c);
    };
    together ("everything at the bottom", [] (int, const juce::String&) { return 0.0f; });
    together ("everything at the top, frozen with input", [] (int, const juce::String&) { return 1.0f; });
    together ("everything at the top, not frozen",
              [] (int, const juce::String& id) { return id == "freeze" ? 0.0f : 1.0f; });
    together ("alternating ends", [] (int i, const juce::String&) { return (float)(i % 2); });
    together ("the other alternation", [] (int i, const juce::String&) { return (float)(1 - i % 2); });
    return cases;
}

/** Full-scale white noise for the first half of every second, silence in the second
    half, so that every one-second window receives the same input. */
void fillInput (juce::AudioBuffer<float>& block, std::int64_t firstSample, std::minstd_rand& noise)
{
    std::uniform_real_distribution<float> fullScale (-1.0f, 1.0f);
    for (int i = 0; i < block.getNumSamples(); ++i)
    {
        const auto sounding = (firstSample + i) % windowSamples < windowSamples / 2;
        for (int channel = 0; channel < 2; ++channel)
            block.setSample (channel, i, sounding ? fullScale (noise) : 0.0f);
    }
}

std::vector<Window> render (const ExtremeCase& c)
{
    auto plugin = makePlugin();
    for (const auto& setting : c.settings)
        plugin->findParameter (setting.id)->setValueNotifyingHost (setting.normalised);
    plugin->prepareToPlay (sampleRate, blockSize);

    std::vector<Window> windows ((size_t)c.seconds);
    std::vector<double> energy ((size_t)c.seconds, 0.0);
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    std::minstd_rand noise (11);
    const auto total = (std::int64_t)c.seconds * windowSamples;
    for (std::int64_t start = 0; start < total; start += blockSize)
    {
        fillInput (block, start, noise);
        plugin->processBlock (block, midi);
        for (int i = 0; i < blockSize && start + i < total; ++i)
        {
            auto& window = windows[(size_t)((start + i) / windowSamples)];
            for (int channel = 0; channel < 2; ++channel)
            {
                const auto x = block.getSample (channel, i);
                window.finite = window.finite && std::isfinite (x);
                window.peak = std::max (window.peak, std::abs (x));
                energy[(size_t)((start + i) / windowSamples)] += (double)x * x;
            }
        }
    }
    for (size_t w = 0; w < windows.size(); ++w)
        windows[w].rms = std::sqrt (energy[w] / (2.0 * windowSamples));
    return windows;
}

double loudest (const std::vector<Window>& windows, size_t from, size_t to)
{
    double most = 0.0;
    for (auto w = from; w < to; ++w)
        most = std::max (most, windows[w].rms);
    return most;
}
} // namespace

TEST (ExtremeSettings, NoRunawayNoNaNAndABoundedLevel)
{
    float largestPeak = 0.0f;
    double largestGrowth = 0.0;
    for (const auto& c : extremeCases())
    {
        SCOPED_TRACE (c.name.toStdString());
        const auto windows = render (c);
        for (size_t w = 0; w < windows.size(); ++w)
        {
            ASSERT_TRUE (windows[w].finite) << "second " << w;
            ASSERT_LE (windows[w].peak, peakBound) << "second " << w;
            largestPeak = std::max (largestPeak, windows[w].peak);
        }
        // Settled: the middle of the render, after the longest decays have built up; the
        // end: its last fifth.
        const auto n = windows.size();
        const auto settled = loudest (windows, n * 3 / 10, n * 6 / 10);
        const auto end = loudest (windows, n * 8 / 10, n);
        EXPECT_LE (end, growthBound * settled + 1.0e-6) << "the level keeps rising";
        if (settled > 1.0e-6)
            largestGrowth = std::max (largestGrowth, end / settled);
    }
    std::printf ("largest output peak %.2f (%.1f dBFS); loudest end against settled level: x%.2f\n",
                 largestPeak, 20.0 * std::log10 (std::max (largestPeak, 1.0e-9f)), largestGrowth);
}
