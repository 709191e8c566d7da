// The page prints values as hosts do: its value texts come from the parameter table's decimals and
// units through params.js. The page's tests compare its texts with the host's, which this test pins
// in one committed file that the page's tests read.
#include "support/PluginInstance.h"

#include <gtest/gtest.h>

namespace
{
const juce::File hostTextsFile{PRAXLE_PAGE_HOST_TEXTS_FILE};

/** Control positions that give each range's ends, its middle and values between. */
constexpr float positions[] = {0.0f, 0.13f, 0.37f, 0.4567f, 0.5f, 0.81f, 1.0f};

/** [value, text] as a host shows it: the parameter's text, a blank and its unit. */
juce::var hostText (const juce::RangedAudioParameter& p, float position)
{
    const auto label = p.getLabel();
    const auto text = p.getText (position, 64) + (label.isEmpty() ? "" : " " + label);
    return juce::Array<juce::var>{p.convertFrom0to1 (position), text};
}
} // namespace

// After a deliberate change of a text, the failure prints the new file to commit.
TEST (PageTables, TheHostsValueTextsAreTheCommittedOnesThePageIsCheckedAgainst)
{
    auto plugin = praxle::test::makePlugin();
    auto* texts = new juce::DynamicObject();
    for (auto* parameter : plugin->getParameters())
    {
        auto* slider = dynamic_cast<juce::AudioParameterFloat*> (parameter);
        if (slider == nullptr)
            continue;
        juce::Array<juce::var> cases;
        for (const auto position : positions)
            cases.add (hostText (*slider, position));
        cases.add (hostText (*slider, parameter->getDefaultValue()));
        texts->setProperty (slider->getParameterID(), cases);
    }
    // While synced, the pre-delays read as note values: every twentieth of the travel, so each note's
    // share and its edges show.
    plugin->findParameter ("predelay_sync")->setValueNotifyingHost (1.0f);
    auto* synced = new juce::DynamicObject();
    for (const auto* id : {"room_predelay", "hall_predelay"})
    {
        juce::Array<juce::var> cases;
        for (int step = 0; step <= 20; ++step)
            cases.add (hostText (*plugin->findParameter (id), (float)step / 20.0f));
        synced->setProperty (id, cases);
    }
    texts->setProperty ("synced", juce::var (synced));
    const auto actualText = juce::JSON::toString (juce::var (texts));
    const auto expected = juce::JSON::parse (hostTextsFile);
    ASSERT_TRUE (expected.isObject()) << "no host texts at " << hostTextsFile.getFullPathName();
    EXPECT_EQ (juce::JSON::toString (expected), actualText)
        << "the host's value texts changed; if on purpose, commit this as " << hostTextsFile.getFullPathName()
        << ":\n"
        << actualText;
}
