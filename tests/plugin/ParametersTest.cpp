#include "frame/Parameters.h"
#include "frame/FxProcessor.h"
#include "support/PluginInstance.h"

#include "ParameterTable.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using praxle::test::makePlugin;
using praxle::test::parameter;

/** What a host sees of one parameter: what saved sessions and automation rely on. */
juce::var hostView (juce::RangedAudioParameter& p, int index)
{
    auto* entry = new juce::DynamicObject();
    entry->setProperty ("index", index);
    entry->setProperty ("id", p.getParameterID());
    entry->setProperty ("versionHint", p.getVersionHint());
    entry->setProperty ("name", p.getName (64));
    entry->setProperty ("label", p.getLabel());
    entry->setProperty ("start", p.getNormalisableRange().start);
    entry->setProperty ("end", p.getNormalisableRange().end);
    entry->setProperty ("default", p.convertFrom0to1 (p.getDefaultValue()));
    entry->setProperty ("steps", p.getNumSteps());
    entry->setProperty ("automatable", p.isAutomatable());
    return entry;
}

const juce::File hostContractFile{PRAXLE_HOST_CONTRACT_FILE};
} // namespace

// The host's view of every control, in host order, pinned in one committed file on purpose: saved
// sessions and automation find a control by its ID and index and store its value on this range, so
// a change here is a change users' projects feel. After a deliberate one, the failure prints the
// new contract to commit.
TEST (Parameters, TheHostSeesTheControlsOfTheCommittedContract)
{
    auto plugin = makePlugin();
    juce::Array<juce::var> actual;
    const auto& all = plugin->getParameters();
    for (int i = 0; i < all.size(); ++i)
        actual.add (hostView (*dynamic_cast<juce::RangedAudioParameter*> (all[i]), i));
    const auto expected = juce::JSON::parse (hostContractFile);
    ASSERT_TRUE (expected.isArray()) << "no contract at " << hostContractFile.getFullPathName();

    const auto actualText = juce::JSON::toString (actual);
    EXPECT_EQ (juce::JSON::toString (expected), actualText)
        << "the host contract changed; if on purpose, commit this as " << hostContractFile.getFullPathName()
        << ":\n"
        << actualText;
    // Where hosts that number the parameters first found it, before the later rows.
    EXPECT_EQ (plugin->getBypassParameter(), all[(int)tollivar::rowsBeforeBypass]);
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
