// What users keep on disk and open again with a later build: saved states of projects, user preset
// files and the settings file, from the saved corpus (tests/saved-corpus, see SavedCorpus.h). Every
// item must load to the values it was written with and, where it has one, to its reference render
// within -120 dB: a deliberate speed-up of the DSP may change the last bits, and the pinned renders
// (tools/render/reference-renders.txt) are the ones that notice those.
#include "SavedCorpus.h"

#include "support/PluginInstance.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
namespace savedcorpus = praxle::test::savedcorpus;
using praxle::test::raw;
using praxle::test::setRaw;

/** The largest sample difference allowed, relative to the reference's peak: -120 dB. A change of
    rounding alone (the SSE2 kernels instead of the FMA ones, or the clang build) keeps the rendered
    items 5 to 10 dB inside it. */
constexpr double soundTolerance = 1.0e-6;

struct Item
{
    juce::String name;
    juce::var description;
};

/** The corpus's items of one kind, by name. An item file that names no known kind fails the test
    rather than drop out of it unseen. */
std::vector<Item> itemsOfKind (const juce::String& kind)
{
    // An "lv2Session" is a host's saved LV2 state, checked through the built LV2 by a lilv host
    // (host.lv2-options) rather than here.
    const juce::StringArray kinds{"state", "userPreset", "settings", "lv2Session"};
    std::vector<Item> found;
    for (const auto& file :
         savedcorpus::folder().getChildFile ("items").findChildFiles (juce::File::findFiles, false, "*.json"))
    {
        const auto description = juce::JSON::parse (file);
        EXPECT_TRUE (kinds.contains (description["kind"].toString())) << file.getFileName() << " is no item";
        if (description["kind"].toString() == kind)
            found.push_back ({file.getFileNameWithoutExtension(), description});
    }
    std::sort (found.begin(), found.end(), [] (const Item& a, const Item& b) { return a.name < b.name; });
    return found;
}

class SavedCorpus : public testing::Test
{
protected:
    void TearDown() override
    {
        for (const auto& folder : scratchFolders)
            folder.deleteRecursively();
    }

    /** A new instance that has loaded item's stored file, with its user presets and settings in a
        scratch folder of its own. */
    std::unique_ptr<praxle::FxProcessor> load (const Item& item)
    {
        const auto stored = savedcorpus::folder().getChildFile (item.description["file"].toString());
        EXPECT_TRUE (stored.existsAsFile()) << stored.getFullPathName();
        scratchFolders.push_back (praxle::test::uniqueTempFolder ("praxle-saved-corpus"));
        return savedcorpus::load (item.description["kind"], stored, scratchFolders.back());
    }

    /** Checks that plugin shows every property the item expects. Stored parameters must hold their
        stored normalised values exactly (the saved state stores text that the framework reads back
        to the same float) and their values in their own units within float rounding; parameters
        the item does not list, added since it was written, must be at their defaults. */
    static void expectAsStored (praxle::FxProcessor& plugin, const Item& item)
    {
        const auto actual = savedcorpus::describe (plugin);
        const auto& expected = item.description["expect"];
        ASSERT_NE (expected.getDynamicObject(), nullptr) << "the item expects nothing";
        for (const auto& [property, value] : expected.getDynamicObject()->getProperties())
        {
            if (property.toString() == "parameters")
                continue;
            EXPECT_EQ (actual[property], value) << property.toString();
        }

        const auto* stored = expected["parameters"].getDynamicObject();
        if (stored == nullptr)
            return;
        for (const auto& [id, entry] : stored->getProperties())
        {
            auto* parameter = plugin.findParameter (id.toString());
            ASSERT_NE (parameter, nullptr) << "the stored parameter " << id.toString() << " is gone";
            EXPECT_EQ (parameter->getValue(), (float)(double)entry["normalised"]) << id.toString();
            EXPECT_FLOAT_EQ (raw (plugin, id.toString().toRawUTF8()), (float)(double)entry["value"])
                << id.toString();
        }
        for (auto* parameter : plugin.getParameters())
        {
            auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
            if (ranged == nullptr || stored->hasProperty (ranged->getParameterID()))
                continue;
            EXPECT_EQ (ranged->getValue(), ranged->getDefaultValue()) << ranged->getParameterID();
        }
    }

    /** Renders through plugin as the item's reference was rendered and compares. */
    static void expectReferenceSound (praxle::FxProcessor& plugin, const Item& item)
    {
        const auto& render = item.description["render"];
        const auto reference =
            savedcorpus::readFloats (savedcorpus::folder().getChildFile (render["file"].toString()));
        const auto rendered = savedcorpus::render (plugin, savedcorpus::RenderSettings::fromVar (render));
        ASSERT_FALSE (reference.empty()) << "no reference render";
        ASSERT_EQ (rendered.size(), reference.size());

        double peak = 0.0, largestDifference = 0.0;
        std::size_t where = 0;
        for (std::size_t i = 0; i < reference.size(); ++i)
        {
            peak = std::max (peak, std::abs ((double)reference[i]));
            if (const auto difference = std::abs ((double)rendered[i] - (double)reference[i]);
                ! (difference <= largestDifference)) // NaN counts as the largest
            {
                largestDifference = difference;
                where = i;
            }
        }
        EXPECT_LE (largestDifference, soundTolerance * peak)
            << "largest difference at kept frame " << where / 2 << (where % 2 == 0 ? " left" : " right")
            << ", " << juce::Decibels::gainToDecibels (largestDifference / peak, -400.0)
            << " dB against the reference's peak " << peak;
    }

    std::vector<juce::File> scratchFolders;
};
} // namespace

TEST_F (SavedCorpus, StatesAndUserPresetFilesLoadToTheirValuesAndSound)
{
    // A state also brings back the recorded preset, the page's state and the lock; a user preset
    // file goes through the frame's preset loading and is recorded as the current user preset.
    for (const auto* kind : {"state", "userPreset"})
    {
        const auto items = itemsOfKind (kind);
        ASSERT_FALSE (items.empty()) << "no item of kind " << kind;
        for (const auto& item : items)
        {
            SCOPED_TRACE (item.name);
            ASSERT_TRUE (item.description["expect"]["parameters"].isObject());
            const auto plugin = load (item);
            expectAsStored (*plugin, item);
            if (item.description.hasProperty ("render"))
                expectReferenceSound (*plugin, item);
        }
    }
}

TEST_F (SavedCorpus, SettingsFilesAreReadByANewInstanceAndTakeEffect)
{
    const auto items = itemsOfKind ("settings");
    ASSERT_FALSE (items.empty());
    for (const auto& item : items)
    {
        SCOPED_TRACE (item.name);
        const auto plugin = load (item);
        expectAsStored (*plugin, item);

        // The lock's effect, not only its flag: a preset load leaves Mix and Output alone.
        setRaw (*plugin, "mix", 0.77f);
        setRaw (*plugin, "output", -7.0f);
        plugin->loadPreset ("factory", "Cathedral");
        const bool kept = std::abs (raw (*plugin, "mix") - 0.77f) < 1e-4f;
        EXPECT_EQ (kept, (bool)item.description["expect"]["presetLock"]);
        EXPECT_EQ (std::abs (raw (*plugin, "output") + 7.0f) < 1e-3f, kept);
    }
}
