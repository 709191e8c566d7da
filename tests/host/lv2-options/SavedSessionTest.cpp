// The saved corpus's LV2 sessions (kind "lv2Session"): each state, saved by a lilv host through an
// earlier LV2, restored into the LV2 being built, must give the values it was saved with and its
// reference render.
#include "LilvTestSettings.h"
#include "Lv2Host.h"
#include "SessionItem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
using namespace praxle::test::lv2;

/** The largest sample difference allowed, relative to the reference's peak: -120 dB, as for the
    corpus's other renders. */
constexpr double soundTolerance = 1.0e-6;

std::vector<juce::var> sessionItems()
{
    std::vector<juce::var> items;
    for (const auto& file : juce::File (corpusFolder)
                                .getChildFile ("items")
                                .findChildFiles (juce::File::findFiles, false, "*.json"))
        if (const auto item = juce::JSON::parse (file); item["kind"] == "lv2Session")
            items.push_back (item);
    return items;
}

TEST (Lv2SavedSessions, RestoreToTheirValuesAndSound)
{
    const auto items = sessionItems();
    ASSERT_FALSE (items.empty()) << "no LV2 session in " << corpusFolder;
    const World world (bundleFolder);
    const juce::File corpus (corpusFolder);
    const auto scratch = juce::File::createTempFile ("lv2-session");
    ASSERT_TRUE (scratch.createDirectory());

    for (const auto& item : items)
    {
        SCOPED_TRACE (item["file"].toString().toStdString());
        Instance instance (world, BlockOption::int4, true);
        ASSERT_TRUE (instance.valid());
        ASSERT_TRUE (instance.restoreState (
            corpus.getChildFile (item["file"].toString()).getFullPathName().toStdString()));

        const auto& render = item["render"];
        const auto reference = readFloats (corpus.getChildFile (render["file"].toString()));
        const auto rendered =
            renderTestSignal (instance, render["frames"], render["blockSize"], render["keepEvery"]);
        ASSERT_EQ (rendered.size(), reference.size());
        double peak = 0.0, largest = 0.0;
        for (std::size_t i = 0; i < reference.size(); ++i)
        {
            peak = std::max (peak, std::abs ((double)reference[i]));
            if (const auto difference = std::abs ((double)rendered[i] - (double)reference[i]);
                ! (difference <= largest))
                largest = difference;
        }
        EXPECT_GT (peak, 0.0);
        EXPECT_LE (largest, soundTolerance * peak) << "against the reference's peak " << peak;

        // What the restored instance saves again is what it holds.
        ASSERT_TRUE (instance.saveState (scratch.getFullPathName().toStdString()));
        const auto held = parametersInStateFile (scratch.getChildFile ("state.ttl"));
        const auto* expected = item["expect"]["parameters"].getDynamicObject();
        ASSERT_NE (expected, nullptr);
        for (const auto& [id, value] : expected->getProperties())
        {
            const auto found = held.find (id.toString());
            ASSERT_NE (found, held.end()) << id.toString();
            EXPECT_FLOAT_EQ (static_cast<float> (found->second),
                             static_cast<float> (static_cast<double> (value)))
                << id.toString();
        }
    }
    scratch.deleteRecursively();
}
} // namespace
