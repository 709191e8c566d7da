// Pre-delay in note values: an impulse's response starts at the note's time of the host's tempo,
// which reaches the effect from the effect core's block (as CLAP gives it) or from the framework's
// play head (as VST3, LV2 and the Standalone give it), 120 BPM without one; tempo changes and
// switches between milliseconds and notes glide through the pre-delay's crossfade.
#include "frame/FxProcessor.h"
#include "support/Levels.h"
#include "support/PluginInstance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <optional>
#include <vector>

namespace
{
constexpr int blockSize = 256;

/** A host's transport that gives a tempo and nothing else. */
class Transport final : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo position;
        position.setBpm (bpm);
        return position;
    }

    double bpm = 120.0;
};

/** How the host hands over its tempo. */
enum class Via
{
    coreBlock, ///< the effect core's HostBlock, as our CLAP front fills it
    playHead,  ///< the framework's play head
};

/** The plug-in driven block by block with a tempo (none when empty), keeping both outputs. */
class Driver
{
public:
    explicit Driver (double sampleRate)
        : rate (sampleRate)
    {
        plugin->prepare (rate, blockSize);
    }

    void set (const char* id, float value) { praxle::test::setRaw (*plugin, id, value); }

    /** Sets a control through the text a host shows or a user types ("1/16"). */
    void setText (const char* id, const char* text)
    {
        auto& p = praxle::test::parameter (*plugin, id);
        p.setValueNotifyingHost (p.getValueForText (text));
    }

    /** Processes input (left = right) in blocks of at most blockSize; the tempo of each block is
        the one given, or none. */
    void run (const std::vector<float>& input, std::optional<double> tempo, Via via = Via::coreBlock)
    {
        std::vector<float> left, right;
        for (std::size_t at = 0; at < input.size(); at += blockSize)
        {
            const auto n = std::min<std::size_t> (blockSize, input.size() - at);
            left.assign (input.begin() + (long)at, input.begin() + (long)(at + n));
            right = left;
            process (left, right, tempo, via);
            out[0].insert (out[0].end(), left.begin(), left.end());
            out[1].insert (out[1].end(), right.begin(), right.end());
        }
    }

    /** The first output sample that is not exactly zero, or -1. */
    long onset() const
    {
        for (std::size_t i = 0; i < out[0].size(); ++i)
            if (out[0][i] != 0.0f || out[1][i] != 0.0f)
                return (long)i;
        return -1;
    }

    float peak (std::size_t from, std::size_t to) const
    {
        float p = 0.0f;
        for (const auto& channel : out)
            for (auto i = from; i < to; ++i)
                p = std::max (p, std::abs (channel[i]));
        return p;
    }

    float largestJump (std::size_t from, std::size_t to) const
    {
        return std::max (praxle::test::largestJump (out[0], from, to),
                         praxle::test::largestJump (out[1], from, to));
    }

    const double rate;
    std::unique_ptr<praxle::FxProcessor> plugin = praxle::test::makePlugin();
    std::array<std::vector<float>, 2> out;

private:
    void process (std::vector<float>& left, std::vector<float>& right, std::optional<double> tempo, Via via)
    {
        float* channels[] = {left.data(), right.data()};
        const auto frames = (int)left.size();
        if (via == Via::coreBlock)
        {
            plugin->process ({channels, 2, channels, frames, tempo.value_or (0.0)});
            return;
        }
        transport.bpm = tempo.value_or (0.0);
        plugin->setPlayHead (tempo.has_value() ? &transport : nullptr);
        juce::AudioBuffer<float> buffer (channels, 2, frames);
        juce::MidiBuffer midi;
        plugin->processBlock (buffer, midi);
    }

    Transport transport;
};

std::vector<float> impulse (double rate, double seconds)
{
    std::vector<float> x ((std::size_t) (rate * seconds), 0.0f);
    x[0] = 1.0f;
    return x;
}

/** The first sample of the wet response to an impulse at sample 0, both pre-delays on the note
    value (sync on) or at the ms value given (sync off). */
long onsetOf (double rate, const char* note, std::optional<double> tempo, Via via, float ms = 0.0f)
{
    Driver driver (rate);
    driver.set ("mix", 1.0f);
    // Without modulation the lines' band-limited reads smear the arrival alike whenever it comes.
    driver.set ("motion", 0.0f);
    if (note != nullptr)
    {
        driver.set ("predelay_sync", 1.0f);
        driver.setText ("room_predelay", note);
        driver.setText ("hall_predelay", note);
    }
    else
    {
        driver.set ("room_predelay", ms);
        driver.set ("hall_predelay", ms);
    }
    driver.run (impulse (rate, 0.6), tempo, via);
    return driver.onset();
}
} // namespace

TEST (PreDelaySync, TheResponseStartsAtTheNotesTimeOfTheHostsTempoWithinOneSample)
{
    const struct
    {
        double rate;
        std::optional<double> tempo;
        const char* note;
        double beats;
        Via via;
    } cases[] = {
        {44100.0, std::nullopt, "1/16", 0.25, Via::coreBlock},
        {44100.0, 90.0, "1/8D", 0.75, Via::coreBlock},
        {44100.0, 140.0, "1/32T", 1.0 / 12.0, Via::coreBlock},
        {44100.0, 100.0, "1/8T", 1.0 / 3.0, Via::playHead},
        {44100.0, 174.0, "1/4", 1.0, Via::playHead},
        {96000.0, std::nullopt, "1/64", 1.0 / 16.0, Via::playHead},
        {96000.0, 120.0, "1/8", 0.5, Via::coreBlock},
        {96000.0, 75.0, "1/16T", 1.0 / 6.0, Via::coreBlock},
        {96000.0, 133.0, "1/16D", 0.375, Via::playHead},
        // A quarter at 60 BPM is a second: held to the half second the line holds.
        {96000.0, 60.0, "1/4", 1.0, Via::coreBlock},
    };
    for (const auto& c : cases)
    {
        // The network's own delay, with the pre-delay at its shortest (one sample).
        const auto own = onsetOf (c.rate, nullptr, c.tempo, c.via) - 1;
        ASSERT_GE (own, 0);
        const auto ms = std::min (c.beats * 60000.0 / c.tempo.value_or (120.0), 500.0);
        const auto expected = ms * 0.001 * c.rate;
        const auto measured = onsetOf (c.rate, c.note, c.tempo, c.via) - own;
        std::cout << "onset " << c.note << " at " << (c.tempo ? std::to_string (*c.tempo) : "no tempo")
                  << ", " << c.rate << " Hz" << (c.via == Via::playHead ? ", play head" : ", core block")
                  << ": expected " << expected << " samples, measured " << measured << "\n";
        EXPECT_LT (std::abs ((double)measured - expected), 1.0) << c.note << " at " << c.rate;
    }
}

TEST (PreDelaySync, ATempoRampAndSwitchesBetweenMsAndNotesGlideWithoutAClickOrAPairSwitch)
{
    constexpr double rate = 48000.0;
    Driver driver (rate);
    // A dark tail and a low sine, whose own steps are small: a hard change of the pre-delay's tap
    // would step the network's input and stand out far above them.
    for (const auto& [id, value] : {std::pair{"room_decay", 0.4f},
                                    {"hall_decay", 0.8f},
                                    {"room_damp", 1.0f},
                                    {"hall_damp", 1.0f},
                                    {"treblemult", 0.1f},
                                    {"treblexover", 1000.0f},
                                    {"mix", 1.0f},
                                    {"room_predelay", 20.0f},
                                    {"hall_predelay", 60.0f}})
        driver.set (id, value);
    const auto sine = [&] (double seconds)
    {
        std::vector<float> x ((std::size_t) (seconds * rate));
        for (std::size_t i = 0; i < x.size(); ++i)
            x[i] = 0.5f * (float)std::sin (2.0 * juce::MathConstants<double>::pi * 110.0 * (double)i / rate);
        return x;
    };
    const auto counters = driver.plugin->changeCounters();
    const auto window = (std::size_t) (0.25 * rate);

    driver.run (sine (1.0), 120.0);
    // The largest step against the level, window by window: the sine's own is 2 pi 110 / 48000 of
    // its peak however the level moves as the room's and hall's delays shift against each other.
    const auto steepness = [&] (std::size_t from)
    { return driver.largestJump (from, from + window) / driver.peak (from, from + window); };
    const auto settled = steepness (driver.out[0].size() - window);
    ASSERT_NEAR (settled, 2.0 * juce::MathConstants<double>::pi * 110.0 / rate, 1e-3);

    const auto changeFrom = driver.out[0].size();
    driver.set ("predelay_sync", 1.0f); // 1/32 and 1/16: 62.5 and 125 ms at 120 BPM
    driver.run (sine (0.5), 120.0);
    for (int step = 0; step < 40; ++step) // 120 to 80 BPM over a second
        driver.run (sine (0.025), 120.0 - step);
    driver.run (sine (0.5), 80.0);
    driver.set ("predelay_sync", 0.0f);
    driver.run (sine (0.5), 80.0);

    for (auto from = changeFrom; from + window <= driver.out[0].size(); from += window)
        EXPECT_LE (steepness (from), 1.5f * settled) << "at " << (double)from / rate << " s";
    const auto after = driver.plugin->changeCounters();
    EXPECT_EQ (after.presetGeneration, counters.presetGeneration);
    EXPECT_EQ (after.valuesGeneration, counters.valuesGeneration);
}
