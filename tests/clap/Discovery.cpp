/*
 * Plays the indexing host for a preset-discovery provider and records what it says. The provider
 * gets two callback tables, an indexer for its declarations and a receiver for its presets, and
 * both carry a pointer to the same Discovery. The callbacks are lambdas without captures, so that
 * pointer is their only way to the record. Failures become entries in its error list, next to
 * those the provider reports itself.
 */
#include "Discovery.h"

namespace praxle::clapHost
{
namespace
{
using namespace clap::discovery;

Discovery& recordOf (const Indexer* indexer)
{
    return *static_cast<Discovery*> (indexer->indexerData);
}

Discovery& recordOf (const MetadataReceiver* receiver)
{
    return *static_cast<Discovery*> (receiver->receiverData);
}

/** The preset being described; metadata before the first begin is a fault the test sees. */
DiscoveredPreset& current (const MetadataReceiver* receiver)
{
    auto& record = recordOf (receiver);
    // If a feature arrives first, it lands in this placeholder, as does all further metadata until
    // beginPreset appends a real entry.
    if (record.presets.empty())
        record.presets.emplace_back().name = "(metadata before begin_preset)";
    return record.presets.back();
}

// Building a std::string from a null pointer is undefined, so an absent text becomes an empty one.
std::string textOf (const char* text)
{
    return text != nullptr ? text : "";
}

MetadataReceiver receiverFor (Discovery& record)
{
    MetadataReceiver receiver{};
    receiver.receiverData = &record;
    receiver.onError = [] (const MetadataReceiver* r, std::int32_t, const char* message)
    { recordOf (r).errors.push_back (textOf (message)); };
    receiver.beginPreset = [] (const MetadataReceiver* r, const char* name, const char* key)
    {
        // A later emplace_back may move the elements, so this reference is kept only within the
        // call, and current looks up the last preset afresh.
        auto& preset = recordOf (r).presets.emplace_back();
        preset.name = textOf (name);
        preset.loadKey = textOf (key);
        // True tells the provider to carry on with this preset's metadata.
        return true;
    };
    receiver.addPluginId = [] (const MetadataReceiver* r, const UniversalPluginId* id)
    { current (r).pluginIds.push_back (textOf (id->abi) + ":" + textOf (id->id)); };
    // Details that are not recorded still get an empty callback, because the provider may call any
    // entry and a null one would crash.
    receiver.setSoundpackId = [] (const MetadataReceiver*, const char*) {};
    receiver.setFlags = [] (const MetadataReceiver* r, std::uint32_t flags) { current (r).flags = flags; };
    receiver.addCreator = [] (const MetadataReceiver* r, const char* creator)
    { current (r).creators.push_back (textOf (creator)); };
    receiver.setDescription = [] (const MetadataReceiver*, const char*) {};
    receiver.setTimestamps = [] (const MetadataReceiver*, Timestamp, Timestamp) {};
    receiver.addFeature = [] (const MetadataReceiver* r, const char* feature)
    { current (r).features.push_back (textOf (feature)); };
    receiver.addExtraInfo = [] (const MetadataReceiver*, const char*, const char*) {};
    return receiver;
}
} // namespace

// The pointer comes from the library's entry, so use it only while the ClapLibrary lives.
const Factory* discoveryFactory (const ClapLibrary& library, const char* id)
{
    return static_cast<const Factory*> (library.otherFactory (id));
}

Discovery discover (const Factory& factory, const std::vector<std::string>& files)
{
    Discovery record;
    // The provider receives this table's address, so the table and the record must both outlive
    // it.
    Indexer indexer{CLAP_VERSION, "praxle CLAP test host", "Praxle Audio", "", "1", &record, {}, {}, {}, {}};
    indexer.declareFiletype = [] (const Indexer* i, const Filetype* type)
    {
        recordOf (i).fileExtensions.push_back (textOf (type->fileExtension));
        return true;
    };
    indexer.declareLocation = [] (const Indexer* i, const clap::discovery::Location* where)
    {
        recordOf (i).locations.push_back (
            {where->flags, textOf (where->name), where->kind, textOf (where->location)});
        return true;
    };
    indexer.declareSoundpack = [] (const Indexer*, const Soundpack*) { return true; };
    indexer.getExtension = [] (const Indexer*, const char*) -> const void* { return nullptr; };

    // An empty factory, a null descriptor and a failed create all end in the same "no provider"
    // error, with nothing to destroy.
    const auto* descriptor = factory.count (&factory) > 0 ? factory.getDescriptor (&factory, 0) : nullptr;
    const auto* provider =
        descriptor != nullptr ? factory.create (&factory, &indexer, descriptor->id) : nullptr;
    if (provider == nullptr)
    {
        record.errors.push_back ("no provider");
        return record;
    }
    const auto receiver = receiverFor (record);
    // A failed init skips the metadata but still reaches destroy below.
    if (! provider->init (provider))
        record.errors.push_back ("init failed");
    else
    {
        // The plug-in's own presets have no path, hence the null location; they precede those from
        // files in the record.
        if (! provider->getMetadata (provider, clap::presetLocationPlugin, nullptr, &receiver))
            record.errors.push_back ("the plug-in's own presets failed");
        for (const auto& file : files)
            provider->getMetadata (provider, clap::presetLocationFile, file.c_str(), &receiver);
    }
    provider->destroy (provider);
    return record;
}
} // namespace praxle::clapHost
