// praxle_saved_corpus_writer: adds to the saved corpus (tests/saved-corpus, see SavedCorpus.h) the
// items of the table below that it does not hold yet, with the build it was compiled in. It never
// replaces a file: the corpus keeps what earlier builds wrote, and a build that reads an item
// differently is wrong, not the item. To add an item, say for a new state format, add a row with a new
// name, build this tool, run it once and commit what it wrote together with the commit it was built
// from; then run the SavedCorpus tests, which must pass with the build that wrote it.
#include "SavedCorpus.h"

#include "support/PluginInstance.h"
#include "support/TempFolder.h"

#include <functional>
#include <iostream>
#include <utility>
#include <vector>

namespace
{
using praxle::FxProcessor;
using praxle::test::setRaw;
namespace savedcorpus = praxle::test::savedcorpus;

struct Item
{
    const char* name;
    /** "state", "userPreset" or "settings" (see SavedCorpus.h). */
    const char* kind;
    /** What the item holds, for whoever reads the corpus. */
    const char* what;
    /** Puts a new instance into the condition that is then saved. */
    std::function<void (FxProcessor&)> make;
    /** The name a user preset is saved under. */
    const char* presetName = "";
    /** Whether the item gets a reference render. */
    bool rendered = true;
};

/** Every ranged parameter but the given ones at the normalised value n. */
void setAllExcept (FxProcessor& plugin, float n, const juce::StringArray& except)
{
    for (auto* parameter : plugin.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
            ranged != nullptr && ! except.contains (ranged->getParameterID()))
            ranged->setValueNotifyingHost (n);
}

const Item items[] = {
    {"default", "state", "a new instance saved untouched: no preset recorded, no page state",
     [] (FxProcessor&) {}},
    {"cathedral-tweaked", "state", "factory Cathedral, three controls moved by hand, the page's state",
     [] (FxProcessor& p)
     {
         p.loadPreset ("factory", "Cathedral");
         setRaw (p, "mix", 0.4321f);
         setRaw (p, "hall_predelay", 61.7f);
         setRaw (p, "treblemult", 0.37f);
         p.setUiState (R"({"drawer":true,"size":[1152,848],"ab":{"active":"A","other":{"mix":0.3}}})");
     }},
    {"vocal-glow-series", "state",
     "factory Vocal Glow (series routing, ducking) tweaked; page state beyond ASCII",
     [] (FxProcessor& p)
     {
         p.loadPreset ("factory", "Vocal Glow");
         setRaw (p, "duck", 0.62f);
         setRaw (p, "room_size", 0.55f);
         setRaw (p, "drift", 7.3f);
         p.setUiState (juce::String::fromUTF8 (
             R"({"drawer":false,"size":[768,565],"ab":{"note":"Chœur à l’église — 声","hall_decay":2.5}})"));
     }},
    {"holy-moly-tweaked", "state",
     "factory Holy Moly (series, strong motion and ducking) with the crossovers moved",
     [] (FxProcessor& p)
     {
         p.loadPreset ("factory", "Holy Moly");
         setRaw (p, "duck_release", 1234.0f);
         setRaw (p, "width", 0.35f);
         setRaw (p, "bassxover", 777.0f);
         setRaw (p, "treblexover", 8100.0f);
     }},
    {"user-named-like-factory-locked", "state",
     "Small Chapel's values recorded as a user preset of that name, with Keep Mix and Output on",
     [] (FxProcessor& p)
     {
         p.loadPreset ("factory", "Small Chapel");
         setRaw (p, "motion_rate", 2.2f);
         p.setCurrentPreset ("user", "Small Chapel");
         p.presetLibrary().setPresetLock (true);
     }},
    {"minimum", "state", "every control at the start of its range (Parallel, freeze off)",
     [] (FxProcessor& p) { setAllExcept (p, 0.0f, {}); }},
    // No render: at every control's end a mere change of rounding (the SSE2 kernels against the FMA
    // ones, or a clang build) moves the sound by -103 to -117 dB, beyond the -120 dB a later build
    // may differ by. Freeze is left to the frozen item: a restored freeze holds silence.
    {"maximum", "state", "every control at the end of its range (Series) but freeze; values only",
     [] (FxProcessor& p) {
         setAllExcept (p, 1.0f, {"freeze", "bypass"});
     },
     "", false},
    {"frozen", "state", "factory Stone Hall with freeze on and half the mix",
     [] (FxProcessor& p)
     {
         p.loadPreset ("factory", "Stone Hall");
         setRaw (p, "freeze", 1.0f);
         setRaw (p, "mix", 0.5f);
     }},
    {"bypassed", "state", "factory Crypt with the host's bypass on",
     [] (FxProcessor& p)
     {
         p.loadPreset ("factory", "Crypt");
         setRaw (p, "bypass", 1.0f);
     }},
    {"user-preset-warm-nave", "userPreset",
     "a user preset saved from Piano Nave with routing and decays changed",
     [] (FxProcessor& p)
     {
         p.loadPreset ("factory", "Piano Nave");
         setRaw (p, "routing", 1.0f);
         setRaw (p, "hall_decay", 4.56789f); // the file rounds it to 4 decimals
         setRaw (p, "room_decay", 0.987654f);
         setRaw (p, "duck", 0.25f);
     },
     "Warm Nave 2"},
    {"settings-keep-mix-and-output", "settings", "the settings after Keep Mix and Output was switched on",
     [] (FxProcessor& p) { p.presetLibrary().setPresetLock (true); }, "", false},
    {"cathedral-synced", "state",
     "factory Cathedral with Pre-Delay Sync on, the room on 1/32 and the hall on 1/8 (rendered without a "
     "host tempo: 120 BPM)",
     [] (FxProcessor& p)
     {
         p.loadPreset ("factory", "Cathedral");
         setRaw (p, "predelay_sync", 1.0f);
         for (const auto& [id, note] : {std::pair{"room_predelay", "1/32"}, {"hall_predelay", "1/8"}})
         {
             auto& control = praxle::test::parameter (p, id);
             control.setValueNotifyingHost (control.getValueForText (note));
         }
     }},
    {"crypt-saved-mid-clear", "state",
     "factory Crypt saved while Clear was pressed and no block had run yet to act on it",
     [] (FxProcessor& p)
     {
         p.loadPreset ("factory", "Crypt");
         setRaw (p, "clear", 1.0f);
     }},
};

/** Writes item into corpus; false when it could not. Nothing is written over an existing file. */
bool write (const Item& item, const juce::File& corpus, const juce::File& scratch)
{
    const juce::String kind (item.kind), name (item.name);
    if (! scratch.createDirectory())
        return false;
    auto plugin = praxle::test::makePlugin (scratch.getChildFile ("made/Presets"));
    item.make (*plugin);

    juce::File made;
    juce::String stored;
    if (kind == "state")
    {
        juce::MemoryBlock blob;
        plugin->getStateInformation (blob);
        made = scratch.getChildFile ("made.state");
        made.replaceWithData (blob.getData(), blob.getSize());
        stored = "states/" + name + ".state";
    }
    else if (kind == "userPreset")
    {
        made = plugin->presetLibrary().userPresetDir().getChildFile (plugin->savePreset (item.presetName) +
                                                                     ".json");
        stored = "presets/" + made.getFileName();
    }
    else
    {
        made = plugin->presetLibrary().settingsFile();
        stored = "settings/" + name + ".json";
    }
    plugin.reset();

    // What the item must load to is what loading the stored file gives, the way the test loads it.
    const auto loaded = savedcorpus::load (kind, made, scratch.getChildFile ("loaded"));
    if (loaded == nullptr || ! made.existsAsFile())
        return false;
    auto expect = savedcorpus::describe (*loaded);
    if (kind == "settings") // a new instance's values are not the settings' business
    {
        auto lock = std::make_unique<juce::DynamicObject>();
        lock->setProperty ("presetLock", expect["presetLock"]);
        expect = lock.release();
    }

    auto description = std::make_unique<juce::DynamicObject>();
    description->setProperty ("kind", kind);
    description->setProperty ("what", item.what);
    description->setProperty ("file", stored);
    description->setProperty ("expect", expect);

    std::vector<std::pair<juce::File, juce::String>> files{{made, stored}};
    if (item.rendered)
    {
        const savedcorpus::RenderSettings settings;
        const auto renderName = "renders/" + name + ".f32";
        const auto madeRender = scratch.getChildFile ("made.f32");
        if (! savedcorpus::writeFloats (madeRender, savedcorpus::render (*loaded, settings)))
            return false;
        description->setProperty ("render", settings.toVar (renderName));
        files.emplace_back (madeRender, renderName);
    }
    const auto madeItem = scratch.getChildFile ("made-item.json");
    madeItem.replaceWithText (juce::JSON::toString (description.release()) + "\n");
    files.emplace_back (madeItem, "items/" + name + ".json");

    for (const auto& [from, to] : files)
        if (corpus.getChildFile (to).exists())
        {
            std::cerr << to << " exists already: the corpus never replaces a file\n";
            return false;
        }
    for (const auto& [from, to] : files)
        if (! corpus.getChildFile (to).getParentDirectory().createDirectory() ||
            ! from.copyFileTo (corpus.getChildFile (to)))
            return false;
    return true;
}
} // namespace

int main()
{
    juce::ScopedJuceInitialiser_GUI framework;
    const auto corpus = savedcorpus::folder();
    int failed = 0;
    for (const auto& item : items)
    {
        if (corpus.getChildFile ("items/" + juce::String (item.name) + ".json").exists())
            continue;
        const auto scratch = praxle::test::uniqueTempFolder ("praxle-corpus-writer");
        const auto written = write (item, corpus, scratch);
        scratch.deleteRecursively();
        std::cout << (written ? "wrote " : "FAILED ") << item.name << "\n";
        failed += written ? 0 : 1;
    }
    return failed == 0 ? 0 : 1;
}
