// The saved state as a host stores it, and the host's program list.
#include "frame/FxProcessor.h"
#include "support/PluginInstance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace
{
using praxle::test::makePlugin;
using praxle::test::raw;
using praxle::test::setRaw;

// Returned by value, so that two saves can be compared byte for byte as blocks.
juce::MemoryBlock save (praxle::FxProcessor& plugin)
{
    juce::MemoryBlock blob;
    plugin.getStateInformation (blob);
    return blob;
}

void restore (praxle::FxProcessor& plugin, const juce::MemoryBlock& blob)
{
    plugin.setStateInformation (blob.getData(), (int)blob.getSize());
}

/** A blob in the framework's container around the given XML text. */
juce::MemoryBlock blobOf (const juce::String& xmlText)
{
    // parseXML gives null for text it cannot parse, and the block then stays empty: such text
    // reaches the plug-in as zero bytes, not as a damaged document.
    juce::MemoryBlock blob;
    if (const auto xml = juce::parseXML (xmlText))
        juce::AudioProcessor::copyXmlToBinary (*xml, blob);
    return blob;
}

/** Everything a restore could change, to show that a refused blob changed nothing. */
struct Observed
{
    std::vector<float> values;
    juce::String kind, name;
    // The two counters expose a restore that wrote the same values over again, which the values
    // alone would not show.
    int program, generation, sequence;

    explicit Observed (praxle::FxProcessor& plugin)
        : kind (plugin.presetKind())
        , name (plugin.presetName())
        , program (plugin.getCurrentProgram())
        , generation (plugin.changeCounters().presetGeneration)
        , sequence (plugin.changeCounters().bulkWriteSeq)
    {
        // getValue gives the normalised value from 0 to 1, in the processor's own parameter order,
        // so two observations line up entry by entry.
        for (auto* parameter : plugin.getParameters())
            values.push_back (parameter->getValue());
    }

    // Compares member by member and the floats exactly. A NaN among the values would make an
    // observation unequal even to itself.
    bool operator== (const Observed&) const = default;
};
} // namespace

// Saves one instance, restores into a fresh one and saves that. Equal bytes show that the round
// trip neither drops, reorders nor rounds what was stored.
TEST (State, SaveRestoreSaveIsByteIdentical)
{
    auto plugin = makePlugin();
    plugin->loadPreset ("factory", "Cathedral");
    setRaw (*plugin, "mix", 0.4321f);
    setRaw (*plugin, "routing", 1.0f);
    setRaw (*plugin, "freeze", 1.0f);
    // JSON with quotes, a nested array and a null, which has to come back character for character.
    plugin->setUiState (R"({"drawer":true,"size":900,"ab":[{"mix":0.3},null]})");
    const auto first = save (*plugin);

    auto other = makePlugin();
    restore (*other, first);
    EXPECT_EQ (save (*other), first);
    EXPECT_EQ (other->uiState(), plugin->uiState());
    EXPECT_EQ (other->presetName(), "Cathedral");
    // A fresh instance starts on program 0, so 15 must come from the restored preset name.
    EXPECT_EQ (other->getCurrentProgram(), 15);
    EXPECT_FLOAT_EQ (raw (*other, "mix"), 0.4321f);
    EXPECT_EQ (raw (*other, "freeze"), 1.0f);
}

TEST (State, RestoringClearsUndoAndAnnouncesOneChange)
{
    auto plugin = makePlugin();
    // Saved while the default preset is loaded; this is why program 0 and routing 0 are expected
    // at the end.
    const auto blob = save (*plugin);
    plugin->loadPreset ("factory", "Crypt");
    // Loading a preset must leave something to undo, or the later check that undo is empty would
    // prove nothing.
    ASSERT_TRUE (plugin->canUndo());
    const auto generation = plugin->changeCounters().presetGeneration;
    const auto sequence = plugin->changeCounters().bulkWriteSeq;

    restore (*plugin, blob);

    EXPECT_FALSE (plugin->canUndo());
    EXPECT_EQ (plugin->changeCounters().presetGeneration, generation + 1);
    // One bulk write moves the sequence by two and so leaves it even when it was even before. A
    // restore done as two writes would move it by four.
    EXPECT_EQ (plugin->changeCounters().bulkWriteSeq, sequence + 2);
    EXPECT_EQ (plugin->getCurrentProgram(), 0);
    EXPECT_EQ (raw (*plugin, "routing"), 0.0f);
}

TEST (State, UnreadableBlobsChangeNothing)
{
    const auto valid = []
    {
        auto plugin = makePlugin();
        plugin->loadPreset ("factory", "Holy Moly");
        return save (*plugin);
    }();
    const char garbage[] = "not a state at all";
    // The first 8 bytes are the container's header, whose length field still counts the whole
    // text, while only 32 bytes of that text follow.
    juce::MemoryBlock truncated (valid.getData(), 40);
    juce::MemoryBlock wrongLength (valid);
    // The second 32-bit word holds the text length. With all bits set it reads as -1 in a signed
    // int, whatever the byte order.
    static_cast<juce::uint32*> (wrongLength.getData())[1] = 0xffffffffu; // a negative text length

    struct Case
    {
        const char* what;
        juce::MemoryBlock blob;
    };
    // The last two entries are well-formed XML, which blobOf itself parses, so their refusal has
    // to come from limits on the number and depth of tags.
    const Case cases[] = {
        {"empty", {}},
        {"shorter than the container's header", juce::MemoryBlock (valid.getData(), 8)},
        {"no container", juce::MemoryBlock (garbage, sizeof (garbage))},
        {"container cut short", truncated},
        {"container with a negative length", wrongLength},
        {"another root", blobOf (R"(<OTHER><PARAM id="mix" value="0.9"/></OTHER>)")},
        {"an attribute named twice", blobOf (R"(<STATE><PARAM id="mix" id="width" value="0.9"/></STATE>)")},
        {"so many unknown tags that its own save would be refused",
         blobOf ("<STATE>" + juce::String::repeatedString ("<x/>", 1000) + "</STATE>")},
        {"tags nested beyond any saved state",
         blobOf ("<STATE>" + juce::String::repeatedString ("<a>", 2000) +
                 juce::String::repeatedString ("</a>", 2000) + "</STATE>")},
    };

    auto plugin = makePlugin();
    plugin->loadPreset ("factory", "Tight Room");
    // Taken once for the whole table, so a blob that changes the plug-in can make later cases fail
    // too; the first message names the culprit.
    const Observed before (*plugin);
    for (const auto& c : cases)
    {
        restore (*plugin, c.blob);
        EXPECT_TRUE (Observed (*plugin) == before) << c.what;
    }
    // The size promises 100 bytes that a null pointer cannot supply, so the pointer has to be
    // checked apart from the size.
    plugin->setStateInformation (nullptr, 100);
    EXPECT_TRUE (Observed (*plugin) == before) << "null data";
}

TEST (State, DeeplyNestedXmlIsRefusedBeforeTheParserRecursesIntoIt)
{
    // Deep enough to exhaust the stack of the framework's recursive parser.
    const auto depth = 200000;
    // Written by hand, because blobOf would run the recursive parser on this text in the test
    // itself. The tags are left open, so the text is no valid document either; what matters is
    // that it is refused without a crash.
    juce::MemoryOutputStream text;
    text << "<STATE>";
    for (int i = 0; i < depth; ++i)
        text << "<a>";
    juce::MemoryBlock blob;
    juce::MemoryOutputStream out (blob, false);
    out.writeInt (0x21324356); // the container's magic number
    // 7 bytes for the root and 3 for each of the 200000 tags give a length of 600007, which
    // matches the text, so the container itself offers no reason for refusal.
    out.writeInt ((int)text.getDataSize());
    out.write (text.getData(), text.getDataSize());
    // The stream may grow its block ahead of need. Flushing trims the block to the bytes written,
    // which matters here because the stream is still alive when the blob is used.
    out.flush();

    auto plugin = makePlugin();
    const Observed before (*plugin);
    restore (*plugin, blob);
    EXPECT_TRUE (Observed (*plugin) == before);
}

TEST (State, StoredValuesAreMadeLegalBeforeAnyParameterSeesThem)
{
    struct Case
    {
        const char* id;
        const char* stored; // nullptr: no value attribute
        float expected;
    };
    // Text that gives no finite number, or a missing value, yields the parameter's default:
    // "1e999" overflows to infinity, for instance. A finite number is moved into the range, so 300
    // becomes 250 and -5 becomes 80, and a switch snaps, so 0.7 becomes 1. The last entry is legal
    // and stays as it is.
    const Case cases[] = {
        {"mix", "nan", 0.3f},
        {"room_decay", "inf", 1.12704945f},
        {"hall_decay", "1e999", 4.22687626f},
        {"output", "-1e30", -24.0f},
        {"room_predelay", "300", 250.0f},
        {"bassxover", "-5", 80.0f},
        {"blend", "abc", 0.5f},
        {"width", "", 1.0f},
        {"routing", "7", 1.0f},
        {"diffusion", nullptr, 0.7f},
        {"freeze", "0.7", 1.0f},
        {"duck_release", "150", 150.0f},
    };
    juce::String xml ("<State presetKind=\"factory\" presetName=\"Crypt\" extra=\"kept\">");
    for (const auto& c : cases)
        xml << "<PARAM id=\"" << c.id << "\""
            << (c.stored != nullptr ? juce::String (" value=\"") + c.stored + "\"" : "") << "/>";
    // An ID the plug-in does not know, with an illegal value as well, must not stop the rest from
    // being restored.
    xml << "<PARAM id=\"no_such_parameter\" value=\"nan\"/></State>";

    auto plugin = makePlugin();
    // Starts from another preset, so that values left over from it can be told from defaults.
    plugin->loadPreset ("factory", "Holy Moly");
    restore (*plugin, blobOf (xml));

    // The tolerance is 1e-6 for values up to 1 and grows in proportion above that: 2.5e-4 at 250.
    for (const auto& c : cases)
        EXPECT_NEAR (raw (*plugin, c.id), c.expected, 1.0e-6f * std::max (1.0f, std::abs (c.expected)))
            << c.id << " stored as " << (c.stored ? c.stored : "-");
    // Parameters the state does not list take their defaults, not the previous preset's values.
    EXPECT_FLOAT_EQ (raw (*plugin, "hall_predelay"), 30.0f);
    // Covers the parameters missing from the table too. The explicit finite check also rules out
    // NaN.
    for (auto* parameter : plugin->getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        const auto value = raw (*plugin, ranged->getParameterID().toRawUTF8());
        const auto& range = ranged->getNormalisableRange();
        EXPECT_TRUE (std::isfinite (value) && value >= range.start && value <= range.end)
            << ranged->getParameterID();
    }

    // A root differing only in case is accepted and saved again under the tree's own type.
    EXPECT_EQ (plugin->getCurrentProgram(), 16);
    const auto blob = save (*plugin);
    const auto again = juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int)blob.getSize());
    ASSERT_NE (again, nullptr);
    EXPECT_EQ (again->getTagName(), "STATE");
    EXPECT_EQ (again->getStringAttribute ("extra"), "kept");
}

TEST (State, CurrentPresetAndProgramAfterARestore)
{
    struct Case
    {
        const char* what;
        const char* rootAttributes;
        const char* kind;
        const char* name;
        int program;
    };
    // Kind and name come back as stored even when no such preset exists. The program is the index
    // of a factory preset only if the kind is factory and the name matches exactly, including
    // case; otherwise it is 0.
    const Case cases[] = {
        {"nothing recorded", "", "factory", "Default", 0},
        {"a factory preset", R"(presetKind="factory" presetName="Cathedral")", "factory", "Cathedral", 15},
        {"a user preset named like a factory one", R"(presetKind="user" presetName="Cathedral")", "user",
         "Cathedral", 0},
        {"an unknown factory name", R"(presetKind="factory" presetName="Gone")", "factory", "Gone", 0},
        {"a name differing in case", R"(presetKind="factory" presetName="cathedral")", "factory", "cathedral",
         0},
    };
    for (const auto& c : cases)
    {
        auto plugin = makePlugin();
        // Moves off program 0 first, so that a 0 afterwards is the restore's doing and not the
        // starting value.
        plugin->setCurrentProgram (3);
        restore (*plugin, blobOf (juce::String ("<STATE version=\"7\" ") + c.rootAttributes + "/>"));
        EXPECT_EQ (plugin->presetKind(), c.kind) << c.what;
        EXPECT_EQ (plugin->presetName(), c.name) << c.what;
        EXPECT_EQ (plugin->getCurrentProgram(), c.program) << c.what;

        // The blob carried version 7, but a new save states the writer's own version, 1, instead
        // of passing the old number on.
        const auto blob = save (*plugin);
        EXPECT_EQ (juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int)blob.getSize())
                       ->getIntAttribute ("version"),
                   1)
            << c.what;
    }
}

/** What a host's wrapper hears: every value the processor announces, by parameter index. */
struct AnnouncedValues : juce::AudioProcessorListener
{
    // A later value for an index replaces the earlier one, so the size counts the parameters heard
    // of, not the calls.
    std::map<int, float> values;

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        values[index] = value;
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
};

TEST (State, TheFirstBlockAfterARestoreTellsTheHostEveryValueOnce)
{
    // A host may have been told other values off the message thread just before the
    // restore (a program it re-selected); the restored ones must be the last it hears.
    auto plugin = makePlugin();
    setRaw (*plugin, "mix", 1.0f);
    const auto blob = save (*plugin);
    plugin->prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    AnnouncedValues heard;
    plugin->addListener (&heard);

    // Moves the values away from the saved ones, so that the restore has something to bring back.
    plugin->loadPreset ("factory", "Small Chapel");
    restore (*plugin, blob);
    // Forgets what the preset load and the restore announced on this thread, so that what follows
    // comes from the block alone.
    heard.values.clear();
    buffer.clear();
    plugin->processBlock (buffer, midi);
    ASSERT_EQ (heard.values.size(), plugin->getParameters().size());
    for (auto* parameter : plugin->getParameters())
        EXPECT_EQ (heard.values[parameter->getParameterIndex()], parameter->getValue());
    EXPECT_FLOAT_EQ (raw (*plugin, "mix"), 1.0f);

    heard.values.clear();
    plugin->processBlock (buffer, midi);
    EXPECT_TRUE (heard.values.empty()) << "only the first block after a restore announces";
    // The listener is declared after the plug-in and is destroyed first, so it must be taken off
    // before the plug-in could be left with a dangling pointer.
    plugin->removeListener (&heard);
}

TEST (State, UiStateTravelsWithTheStateButNeverWithUndo)
{
    auto plugin = makePlugin();
    EXPECT_EQ (plugin->uiState(), "");
    // Opens a fresh transaction, so that a UI state change recorded for undo would show up in
    // canUndo.
    plugin->undoManagerForAttachments()->beginNewTransaction();
    plugin->setUiState (R"({"drawer":false})");
    EXPECT_FALSE (plugin->canUndo());

    auto other = makePlugin();
    restore (*other, save (*plugin));
    EXPECT_EQ (other->uiState(), R"({"drawer":false})");
}

TEST (Programs, TheFactoryPresetsAreTheHostsPrograms)
{
    auto plugin = makePlugin();
    ASSERT_EQ (plugin->getNumPrograms(), 25);
    for (int i = 0; i < 25; ++i)
        EXPECT_EQ (plugin->getProgramName (i), plugin->presetLibrary().factoryPresets()[(size_t)i].name);
    EXPECT_EQ (plugin->getProgramName (0), "Default");
    EXPECT_EQ (plugin->getProgramName (24), "Seasick Choir");
    // 24 is the last valid index. 25 and -1 lie just outside it on either side and give the name
    // of program 0.
    EXPECT_EQ (plugin->getProgramName (25), "Default");
    EXPECT_EQ (plugin->getProgramName (-1), "Default");
    EXPECT_EQ (plugin->getCurrentProgram(), 0);
}

TEST (Programs, ChoosingAProgramLoadsItsPresetOnlyWhenItIsANewValidIndex)
{
    auto plugin = makePlugin();
    plugin->setCurrentProgram (5);
    EXPECT_EQ (plugin->getCurrentProgram(), 5);
    EXPECT_EQ (plugin->presetName(), "Vocal Glow");
    EXPECT_EQ (raw (*plugin, "routing"), 1.0f);

    // The hand-made edit is the witness: a reload of the preset would overwrite 0.9.
    setRaw (*plugin, "mix", 0.9f);
    const auto generation = plugin->changeCounters().presetGeneration;
    // 5 is the current program and the other two are out of range, so none of the three may load
    // anything or advance the generation.
    for (const auto index : {5, -1, 25})
        plugin->setCurrentProgram (index);
    EXPECT_FLOAT_EQ (raw (*plugin, "mix"), 0.9f);
    EXPECT_EQ (plugin->getCurrentProgram(), 5);
    EXPECT_EQ (plugin->changeCounters().presetGeneration, generation);
    // Factory names are fixed: the host's rename is accepted without effect.
    plugin->changeProgramName (5, "Renamed");
    EXPECT_EQ (plugin->getProgramName (5), "Vocal Glow");
}
