// Adds an LV2 session to the saved corpus as the LV2 being built saves it: a lilv host sets a few
// controls the way a host could before they were control ports (patch messages), saves the state
// as it would with a session, then restores it into a new instance and renders the reference.
// Writes only what is missing, as the corpus's other writer does.
//
//   praxle_lv2_session_writer BUNDLE_FOLDER CORPUS_FOLDER
#include "Lv2Host.h"
#include "SessionItem.h"

#include <cstdio>
#include <utility>

namespace
{
using namespace praxle::test::lv2;

const juce::String itemName = "lv2-session-hall-eight";

/** Well away from every default, in each kind of control: a decay, a percentage, a time, a
    frequency, a level, a choice. */
const std::pair<const char*, float> changedControls[] = {
    {"hall_decay", 8.0f},  {"room_size", 0.8f}, {"mix", 0.45f},    {"hall_predelay", 42.0f},
    {"bassxover", 600.0f}, {"output", -3.0f},   {"routing", 1.0f},
};

juce::var itemDescription (const std::map<juce::String, double>& values)
{
    auto* parameters = new juce::DynamicObject();
    for (const auto& [id, value] : values)
        parameters->setProperty (id, value);
    auto* expect = new juce::DynamicObject();
    expect->setProperty ("parameters", parameters);

    auto* render = new juce::DynamicObject();
    render->setProperty ("file", "renders/" + itemName + ".f32");
    render->setProperty ("sampleRate", Instance::sampleRate);
    render->setProperty ("blockSize", SessionRender::blockSize);
    render->setProperty ("frames", SessionRender::frames);
    render->setProperty ("keepEvery", SessionRender::keepEvery);

    auto* item = new juce::DynamicObject();
    item->setProperty ("kind", "lv2Session");
    item->setProperty ("what", "an LV2 session state as a lilv host saves it, seven controls set over "
                               "patch messages; written by the LV2 of commit 0b4c35c");
    item->setProperty ("file", "lv2-sessions/hall-eight/state.ttl");
    item->setProperty ("expect", expect);
    item->setProperty ("render", render);
    return item;
}

int fail (const char* what)
{
    std::fprintf (stderr, "praxle_lv2_session_writer: %s\n", what);
    return 1;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 3)
        return fail ("usage: praxle_lv2_session_writer BUNDLE_FOLDER CORPUS_FOLDER");
    const juce::File corpus{juce::String (argv[2])};
    const auto itemFile = corpus.getChildFile ("items/" + itemName + ".json");
    if (itemFile.existsAsFile())
        return 0;

    const World world (argv[1]);
    const auto stateFolder = corpus.getChildFile ("lv2-sessions/hall-eight");
    {
        Instance writer (world, BlockOption::int4, true);
        if (! writer.valid())
            return fail ("no instance");
        for (const auto& [id, value] : changedControls)
            writer.queuePatchSet (id, value);
        writer.run (Instance::maxBlock);
        if (! stateFolder.createDirectory() ||
            ! writer.saveState (stateFolder.getFullPathName().toStdString()))
            return fail ("the state was not saved");
    }

    Instance restored (world, BlockOption::int4, true);
    const auto stateFile = stateFolder.getChildFile ("state.ttl");
    if (! restored.restoreState (stateFile.getFullPathName().toStdString()))
        return fail ("the saved state does not load");
    const auto render = renderTestSignal (restored, SessionRender::frames, SessionRender::blockSize,
                                          SessionRender::keepEvery);
    const auto values = parametersInStateFile (stateFile);
    if (values.empty() || ! writeFloats (corpus.getChildFile ("renders/" + itemName + ".f32"), render))
        return fail ("no values in the saved state, or the render was not written");
    return itemFile.replaceWithText (juce::JSON::toString (itemDescription (values)) + "\n") ? 0 : 1;
}
