#include "frame/Parameters.h"
#include "frame/FxProcessor.h"
#include "support/PluginInstance.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using praxle::test::makePlugin;
using praxle::test::parameter;

struct Row
{
    const char* id;
    const char* name;
    float min, max, defaultValue;
    const char* label;
};

// The host's view of every control, in host order. Pinned on purpose: saved sessions and
// automation find a control by its ID and index and store its value on this range.
const Row rows[] = {
    {"room_size", "Room Size", 0.0f, 1.0f, 0.3f, "%"},
    {"room_decay", "Room Decay", 0.2f, 20.0f, 1.12704945f, "s"},
    {"room_damp", "Room Damping", 0.0f, 1.0f, 0.5f, "%"},
    {"room_predelay", "Room Pre-Delay", 0.0f, 250.0f, 5.0f, "ms"},
    {"hall_size", "Hall Size", 0.0f, 1.0f, 0.75f, "%"},
    {"hall_decay", "Hall Decay", 0.2f, 20.0f, 4.22687626f, "s"},
    {"hall_damp", "Hall Damping", 0.0f, 1.0f, 0.5f, "%"},
    {"hall_predelay", "Hall Pre-Delay", 0.0f, 250.0f, 30.0f, "ms"},
    {"blend", "Room/Hall Blend", 0.0f, 1.0f, 0.5f, "%"},
    {"routing", "Routing", 0.0f, 1.0f, 0.0f, ""},
    {"diffusion", "Diffusion", 0.0f, 1.0f, 0.7f, "%"},
    {"motion", "Motion", 0.0f, 1.0f, 0.3f, "%"},
    {"lowcut", "Tail Low Cut", 0.0f, 1.0f, 0.1f, "%"},
    {"bassmult", "Bass Multiply", 0.25f, 4.0f, 1.3f, "x"},
    {"treblemult", "Treble Multiply", 0.1f, 2.0f, 0.5f, "x"},
    {"bassxover", "Bass Crossover", 80.0f, 1200.0f, 400.0f, "Hz"},
    {"treblexover", "Treble Crossover", 1000.0f, 12000.0f, 3500.0f, "Hz"},
    {"width", "Width", 0.0f, 1.0f, 1.0f, "%"},
    {"mix", "Mix", 0.0f, 1.0f, 0.3f, "%"},
    {"output", "Output", -24.0f, 12.0f, 0.0f, "dB"},
    {"motion_rate", "Motion Rate", 0.25f, 4.0f, 1.0f, "x"},
    {"drift", "Pitch Drift", 0.5f, 20.0f, 4.0f, "cents"},
    {"duck", "Duck", 0.0f, 1.0f, 0.0f, "%"},
    {"duck_threshold", "Duck Threshold", -60.0f, 0.0f, -30.0f, "dB"},
    {"duck_release", "Duck Release", 20.0f, 2000.0f, 300.0f, "ms"},
    {"freeze", "Freeze", 0.0f, 1.0f, 0.0f, ""},
    {"bypass", "Bypass", 0.0f, 1.0f, 0.0f, ""},
};
} // namespace

TEST (Parameters, TheHostSeesTwentySevenControlsInTableOrder)
{
    auto plugin = makePlugin();
    const auto& all = plugin->getParameters();
    ASSERT_EQ (all.size(), (int)std::size (rows));
    for (int i = 0; i < all.size(); ++i)
    {
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (all[i]);
        const auto& row = rows[i];
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->getParameterID(), row.id);
        EXPECT_EQ (p->getVersionHint(), 1) << row.id;
        EXPECT_EQ (p->getName (64), row.name);
        EXPECT_EQ (p->getLabel(), row.label) << row.id;
        const auto& range = p->getNormalisableRange();
        EXPECT_EQ (range.start, row.min) << row.id;
        EXPECT_EQ (range.end, row.max) << row.id;
        // The default passes through the normalised scale once, so skewed ranges round.
        const auto tolerance = 1.0e-6f * std::max (1.0f, std::abs (row.defaultValue));
        EXPECT_NEAR (plugin->parameters.getRawParameterValue (row.id)->load(), row.defaultValue, tolerance)
            << row.id;
    }
    EXPECT_EQ (plugin->getBypassParameter(), all.getLast());
}

TEST (Parameters, ValuesAtTheMiddleOfTheKnob)
{
    struct Case
    {
        const char* id;
        float value;
        const char* text;
    };
    const Case cases[] = {
        {"motion_rate", 1.0f, "1.00"},
        {"drift", 4.0f, "4.0"},
        {"duck_release", 300.0f, "300"},
        {"room_size", 0.5f, "50.0"},
        {"output", -6.0f, "-6.0"},
        {"room_decay", 0.2f + 19.8f * std::pow (0.5f, 2.5f), nullptr},
        {"bassxover", std::sqrt (80.0f * 1200.0f), nullptr},
        {"treblexover", std::sqrt (1000.0f * 12000.0f), nullptr},
    };
    auto plugin = makePlugin();
    for (const auto& c : cases)
    {
        auto& p = parameter (*plugin, c.id);
        EXPECT_NEAR (p.convertFrom0to1 (0.5f), c.value, std::abs (c.value) * 2.0e-5f) << c.id;
        if (c.text != nullptr)
        {
            EXPECT_EQ (p.getText (0.5f, 64), c.text) << c.id;
        }
    }
}

TEST (Parameters, CentredSkewsMatchTheirStoredValues)
{
    EXPECT_EQ (praxle::param::skewForCentre (0.25, 4.0, 1.0), 0.43067655f);
    EXPECT_EQ (praxle::param::skewForCentre (0.5, 20.0, 4.0), 0.40354356f);
    EXPECT_EQ (praxle::param::skewForCentre (20.0, 2000.0, 300.0), 0.3543584f);
}

TEST (Parameters, TextsCarryNoUnitAndTypedTextIsRead)
{
    auto plugin = makePlugin();
    auto& size = parameter (*plugin, "room_size");
    EXPECT_EQ (size.getText (size.convertTo0to1 (0.3f), 64), "30.0");
    EXPECT_FLOAT_EQ (size.getValueForText ("45"), 0.45f);
    EXPECT_FLOAT_EQ (size.getValueForText ("45 %"), 0.45f);
    EXPECT_EQ (size.getValueForText ("loud"), 0.0f);
    EXPECT_EQ (size.getValueForText ("nan"), 0.0f);
    EXPECT_EQ (size.getValueForText ("1e0000000000002"), 1.0f); // past the framework's exponent reader
    EXPECT_EQ (size.getValueForText ("-1e999"), 0.0f);

    auto& output = parameter (*plugin, "output");
    EXPECT_EQ (output.getText (output.getDefaultValue(), 64), "0.0");
    auto& threshold = parameter (*plugin, "duck_threshold");
    EXPECT_EQ (threshold.getText (threshold.getDefaultValue(), 64), "-30.0");

    // The general format of the logarithmic controls: at most six significant digits.
    auto& bass = parameter (*plugin, "bassxover");
    const auto text = bass.getText (0.5f, 64);
    EXPECT_EQ (text, "309.839");
    EXPECT_NEAR (bass.convertFrom0to1 (bass.getValueForText (text)), 309.839f, 1.0e-3f);

    auto& routing = parameter (*plugin, "routing");
    EXPECT_EQ (routing.getText (1.0f, 64), "Series");
    EXPECT_EQ (routing.getValueForText ("Series"), 1.0f);
}

TEST (Parameters, TextRoundTripsForEveryContinuousControl)
{
    auto plugin = makePlugin();
    for (auto* p : plugin->getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
        if (dynamic_cast<juce::AudioParameterFloat*> (p) == nullptr)
            continue;
        for (float n : {0.0f, 0.37f, 1.0f})
        {
            const auto value = ranged->convertFrom0to1 (n);
            const auto back = ranged->convertFrom0to1 (ranged->getValueForText (ranged->getText (n, 64)));
            const auto& range = ranged->getNormalisableRange();
            // A text with d decimals is exact to half a unit in its last place.
            EXPECT_NEAR (back, value, 0.0051f * (range.end - range.start) + 0.0051f)
                << ranged->getParameterID() << " at " << n;
        }
    }
}

TEST (Parameters, SwitchesReadBackCleanly)
{
    auto plugin = makePlugin();
    for (auto* id : {"freeze", "bypass"})
    {
        auto& p = parameter (*plugin, id);
        p.setValue (0.4f);
        EXPECT_EQ (p.getValue(), 0.0f) << id;
        p.setValue (0.5f);
        EXPECT_EQ (p.getValue(), 1.0f) << id;
    }
}
