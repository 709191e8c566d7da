// The factory presets, applying preset values and the form in which the page sees a preset.
#include "frame/FxProcessor.h"
#include "support/PluginInstance.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using praxle::test::currentSound;
using praxle::test::makePlugin;
using praxle::test::parameter;
using praxle::test::raw;
using praxle::test::setRaw;

/** Moves every parameter away from its default, bypass and freeze included. */
void moveEverything (praxle::FxProcessor& plugin)
{
    // Each parameter jumps to the far end of its travel: a default below half goes to 1, any other
    // to 0. A mix default of 0.3 becomes 1, and a switch that is off by default becomes on. No
    // parameter can stay at its default, so a later reset to defaults is visible.
    for (auto* p : plugin.getParameters())
        p->setValueNotifyingHost (p->getDefaultValue() < 0.5f ? 1.0f : 0.0f);
}

/** Counts what the host hears of parameter changes. */
struct HostEars : juce::AudioProcessorListener
{
    // Both counts start at zero and grow only while the object is registered as a listener. A
    // gesture counts once, at its begin.
    int changes = 0, gestures = 0;
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++changes; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++gestures; }
};
} // namespace

TEST (FactoryPresets, TheListInItsOrderWithItsCategories)
{
    // Pinned on purpose: the presets are the host's programs, and sessions store a program's index.
    const std::pair<const char*, const char*> expected[] = {
        {"Default", ""},
        {"Tight Room", "Drums"},
        {"Drum Chapel", "Drums"},
        {"Snare Halo", "Drums"},
        {"Kick Booth", "Drums"},
        {"Vocal Glow", "Vocals"},
        {"Choir Loft", "Vocals"},
        {"Ballad Hall", "Vocals"},
        {"Spoken Word", "Vocals"},
        {"Piano Nave", "Instruments"},
        {"Guitar Vault", "Instruments"},
        {"String Cloister", "Instruments"},
        {"Organ Loft", "Instruments"},
        {"Small Chapel", "Spaces"},
        {"Stone Hall", "Spaces"},
        {"Cathedral", "Spaces"},
        {"Crypt", "Spaces"},
        {"Glue Room", "Mix"},
        {"Subtle Air", "Mix"},
        {"Wide Bus", "Mix"},
        {"Bright Plate", "Mix"},
        {"Ambient Wash", "Wild"},
        {"Heaven's Gate", "Wild"},
        {"Holy Moly", "Wild"},
        {"Seasick Choir", "Wild"},
    };
    auto plugin = makePlugin();
    // Fatal on purpose: the loop below indexes both lists by the same number and would run past
    // the end of the shorter one.
    ASSERT_EQ (plugin->presetLibrary().factoryPresets().size(), std::size (expected));
    for (size_t i = 0; i < std::size (expected); ++i)
    {
        EXPECT_EQ (plugin->presetLibrary().factoryPresets()[i].name, expected[i].first);
        EXPECT_EQ (plugin->presetLibrary().factoryPresets()[i].category, expected[i].second);
    }
    // Loading puts unlisted parameters at their defaults, so a preset without values is the plain
    // default sound.
    EXPECT_TRUE (plugin->presetLibrary().factoryPresets()[0].values.isEmpty());
    // The order counts in this comparison. Other tests here rely on exactly these two being left
    // out of presets.
    EXPECT_EQ (plugin->presetLibrary().keepIds(), juce::StringArray ("bypass", "clear"));
}

// Keys that name no parameter are silently ignored when a preset is applied, so a typo
// in the list would go unnoticed by ear; values outside a range would be clamped.
TEST (FactoryPresets, EveryValueNamesAParameterAndLiesInsideItsRange)
{
    auto plugin = makePlugin();
    for (const auto& preset : plugin->presetLibrary().factoryPresets())
        for (const auto& [id, value] : preset.values)
        {
            auto* p = plugin->findParameter (id.toString());
            // Fatal, because the pointer is dereferenced below.
            ASSERT_NE (p, nullptr) << preset.name << ": " << id.toString();
            // Freeze is not among the kept ids, so a load does write it. As no factory preset
            // lists it, each load returns it to its default.
            EXPECT_FALSE (id.toString() == "bypass" || id.toString() == "freeze") << preset.name;
            if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (p))
            {
                // The match is exact in case here, stricter than the loading code, which also
                // takes "series". An unknown choice text would silently become the first choice.
                EXPECT_TRUE (choice->choices.contains (value.toString()))
                    << preset.name << ": " << id.toString();
                // A choice is stored as text, which the numeric comparison below could not read.
                continue;
            }
            // The trip to the knob's position and back shows clamping. A room_predelay of 300
            // would return as 250, a difference of 50 where 0.003 is allowed.
            const auto applied = p->convertFrom0to1 (praxle::FxProcessor::normalised (*p, value));
            // The tolerance is relative for values above 1 and a flat 0.00001 below that, so small
            // values and zero still have some room for float rounding.
            EXPECT_NEAR (applied, (double)value, 1.0e-5 * std::max (1.0, std::abs ((double)value)))
                << preset.name << ": " << id.toString();
        }
}

TEST (FactoryPresets, LoadingSetsListedValuesAndDefaultsForTheRestButLeavesBypass)
{
    auto plugin = makePlugin();
    for (const auto& preset : plugin->presetLibrary().factoryPresets())
    {
        // Repeated before each preset, since one plug-in serves them all. Otherwise a parameter
        // that a load failed to write could still hold the right value from the preset before.
        moveEverything (*plugin);
        plugin->loadPreset ("factory", preset.name);

        for (auto* p : plugin->getParameters())
        {
            auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
            const auto id = ranged->getParameterID();
            // Both still stand at the 1 that moveEverything gave them.
            if (id == "bypass" || id == "clear") // presets never write these
                EXPECT_EQ (ranged->getValue(), 1.0f) << preset.name << ": " << id;
            else if (const auto* given = preset.values.getVarPointer (id))
                EXPECT_FLOAT_EQ (ranged->getValue(), praxle::FxProcessor::normalised (*ranged, *given))
                    << preset.name << ": " << id;
            else
                EXPECT_FLOAT_EQ (ranged->getValue(), ranged->getDefaultValue()) << preset.name << ": " << id;
        }
        EXPECT_EQ (plugin->presetKind(), "factory");
        EXPECT_EQ (plugin->presetName(), preset.name);
        // The program number must index the same factory list, because hosts select and store
        // presets by it.
        EXPECT_EQ (plugin->presetLibrary().factoryPresets()[(size_t)plugin->getCurrentProgram()].name,
                   preset.name);
    }
    plugin->loadPreset ("factory", "Vocal Glow");
    EXPECT_EQ (raw (*plugin, "routing"), 1.0f);
    EXPECT_FLOAT_EQ (raw (*plugin, "hall_predelay"), 40.0f);
}

TEST (Presets, LoadingAnnouncesItselfOnceAndUnknownNamesChangeNothing)
{
    auto plugin = makePlugin();
    setRaw (*plugin, "mix", 0.8f);
    const auto generation = plugin->changeCounters().presetGeneration;
    const auto sequence = plugin->changeCounters().bulkWriteSeq;
    // In turn: a name in the wrong case, an unknown name, an unknown name of the other kind, and a
    // kind in the wrong case. Both parts must match exactly.
    for (const auto& [kind, name] : {std::pair ("factory", "cathedral"), std::pair ("factory", "Nowhere"),
                                     std::pair ("user", "Nowhere"), std::pair ("Factory", "Cathedral")})
        plugin->loadPreset (kind, name);
    EXPECT_FLOAT_EQ (raw (*plugin, "mix"), 0.8f);
    EXPECT_EQ (plugin->changeCounters().presetGeneration, generation);
    EXPECT_EQ (plugin->changeCounters().bulkWriteSeq, sequence);

    plugin->loadPreset ("factory", "Cathedral");
    EXPECT_EQ (plugin->changeCounters().presetGeneration, generation + 1);
    // One load moves this sequence by two but the generation by one. The refused loads above moved
    // neither, so they never began a write.
    EXPECT_EQ (plugin->changeCounters().bulkWriteSeq, sequence + 2);
}

TEST (Presets, ValuesInPresetFormBecomeLegalParameterValues)
{
    struct Case
    {
        const char* id;
        juce::var value;
        float expected; // in the parameter's own units
    };
    // Texts match a choice in any case, and an unknown one gives the first choice. Numbers are
    // clamped, so 300 ms becomes 250. True and false mean the ends of the range, so true is 250 ms
    // and not 1 ms. NaN and arrays fall to the range's start, not to the default, which for
    // room_predelay would be 5 ms.
    const Case cases[] = {
        {"routing", "Series", 1.0f},
        {"routing", "series", 1.0f},
        {"routing", "PARALLEL", 0.0f},
        {"routing", "Diagonal", 0.0f},
        {"routing", 0.6, 1.0f},
        {"routing", true, 1.0f},
        {"room_predelay", 300, 250.0f},
        {"room_predelay", -3, 0.0f},
        {"room_predelay", "120", 120.0f},
        {"room_predelay", true, 250.0f},
        {"room_predelay", false, 0.0f},
        {"room_predelay", std::nan (""), 0.0f},
        {"room_predelay", juce::Array<juce::var>{1, 2}, 0.0f},
        {"bassxover", 5000, 1200.0f},
        {"bassxover", -1, 80.0f},
        {"output", std::numeric_limits<double>::infinity(), 12.0f},
        {"freeze", 0.4, 0.0f},
        {"freeze", 0.6, 1.0f},
        {"freeze", "yes", 0.0f},
    };
    auto plugin = makePlugin();
    for (const auto& c : cases)
    {
        auto& p = parameter (*plugin, c.id);
        EXPECT_FLOAT_EQ (p.convertFrom0to1 (praxle::FxProcessor::normalised (p, c.value)), c.expected)
            << c.id << " given " << c.value.toString();
    }
}

TEST (Presets, ApplyingOnlyListedValuesTouchesNothingElse)
{
    auto plugin = makePlugin();
    plugin->loadPreset ("factory", "Crypt");
    juce::NamedValueSet values;
    values.set ("mix", 0.5);
    values.set ("routing", "Parallel");
    values.set ("bypass", true); // kept: presets never touch it
    values.set ("no_such_id", 1);
    // With false, parameters that are not listed keep their current values instead of going to
    // their defaults. The unknown id is skipped and does not stop the others.
    plugin->applyValues (values, false);

    EXPECT_FLOAT_EQ (raw (*plugin, "mix"), 0.5f);
    EXPECT_EQ (raw (*plugin, "routing"), 0.0f);
    EXPECT_EQ (raw (*plugin, "bypass"), 0.0f);
    // This and the next value come from Crypt and must survive the partial apply.
    EXPECT_FLOAT_EQ (raw (*plugin, "hall_damp"), 0.8f);
    EXPECT_FLOAT_EQ (raw (*plugin, "treblexover"), 2200.0f);
}

TEST (Presets, ValuesEqualToTheCurrentOnesReachNeitherHostNorUndo)
{
    auto plugin = makePlugin();
    plugin->loadPreset ("factory", "Stone Hall");
    // The load above left an undo step of its own, which would make the canUndo check below fail.
    plugin->undoManagerForAttachments()->clearUndoHistory();
    HostEars ears;
    plugin->addListener (&ears);

    juce::NamedValueSet values;
    values.set ("mix", 0.35 + 1.0e-7); // closer than a millionth of the knob's travel
    plugin->applyValues (values, false);
    // Loading the preset that is already in place runs through every parameter, yet each one
    // already has its target value.
    plugin->loadPreset ("factory", "Stone Hall");

    EXPECT_EQ (ears.changes, 0);
    EXPECT_EQ (ears.gestures, 0);
    EXPECT_FALSE (plugin->canUndo());
    // The listener is destroyed before the plug-in, which would otherwise keep a dangling pointer
    // to it.
    plugin->removeListener (&ears);
}

TEST (Presets, LoadingAPresetIsUndoneInOneStep)
{
    auto plugin = makePlugin();
    plugin->loadPreset ("factory", "Holy Moly");
    // The drag makes the starting sound differ from any stored preset, so undo has to restore the
    // actual values and cannot just reload Holy Moly.
    praxle::test::drag (*plugin, "mix", 0.77f);
    const auto before = currentSound (*plugin);

    plugin->loadPreset ("factory", "Cathedral");
    EXPECT_EQ (plugin->undoManagerForAttachments()->getUndoDescription(), "Preset");
    plugin->undo();

    EXPECT_EQ (currentSound (*plugin), before);
    EXPECT_FLOAT_EQ (raw (*plugin, "mix"), 0.77f);
    EXPECT_EQ (plugin->presetName(), "Cathedral"); // the recorded preset is not part of the step
    ASSERT_TRUE (plugin->canRedo());
    plugin->redo();
    // Redo brings back Cathedral's own decay, so the step holds the values after the load as well
    // as those before it.
    EXPECT_FLOAT_EQ (raw (*plugin, "hall_decay"), 9.4692824f);
}

TEST (Presets, ThePageSeesCompletePresetsRoundedToFourDecimals)
{
    auto plugin = makePlugin();
    juce::NamedValueSet values;
    values.set ("room_decay", 0.41227456);
    values.set ("routing", "series");
    values.set ("freeze", 1);
    values.set ("bypass", true);
    // The preset is only described, not loaded. The three values it gives are normalised, bypass
    // is dropped, and the remaining parameters are filled in with their defaults.
    const auto page = plugin->presetVar ({"Mine", "User", values});

    EXPECT_EQ (page["name"], juce::var ("Mine"));
    EXPECT_EQ (page["category"], juce::var ("User"));
    const auto& listed = page["values"].getDynamicObject()->getProperties();
    // every parameter but the kept bypass and clear, in parameter order
    juce::StringArray expected;
    for (const auto* parameter : plugin->rangedParameters())
        if (! plugin->presetLibrary().keepIds().contains (parameter->getParameterID()))
            expected.add (parameter->getParameterID());
    // The difference of two also proves that both kept ids name real parameters.
    ASSERT_EQ (expected.size(), plugin->getParameters().size() - 2);
    ASSERT_EQ (listed.size(), expected.size());
    for (int i = 0; i < listed.size(); ++i)
        EXPECT_EQ (listed.getName (i).toString(), expected[i]);
    // 0.41227456 rounds to 0.4123. The rounded number is a float widened to double, so the
    // expected value takes the same path to be exactly equal.
    EXPECT_EQ ((double)listed["room_decay"], (double)0.4123f);
    // The lower-case text given comes back in the parameter's own spelling.
    EXPECT_EQ (listed["routing"], juce::var ("Series"));
    EXPECT_EQ (listed["freeze"], juce::var (true));
    // From here on the values were not listed above and show the defaults.
    EXPECT_EQ ((double)listed["mix"], (double)0.3f);
    EXPECT_EQ ((double)listed["room_predelay"], 5.0);
    EXPECT_EQ ((double)listed["bassxover"], 400.0);
}
