/*
 * Lets a host list the effect's presets without creating the effect. The factory offers one
 * provider descriptor and makes a PresetProvider for each create call with its id. The host then
 * calls through the function table in face: init declares the file type and both locations to the
 * indexer, and getMetadata reports the presets of one location to a receiver. Each provider reads
 * from its own catalogue and lives until the host calls destroy.
 */
#include "clap/PresetDiscovery.h"

#include "clap/MissingExtensions.h"
#include "core/EffectCore.h"

#include <cstring>
#include <memory>
#include <string>

namespace praxle::clap
{
namespace
{
/** Seconds since 1970 of a file time; 0 (unknown) before then. */
discovery::Timestamp secondsOf (const juce::Time& time)
{
    // Whole seconds, rounded down: 1999 ms gives 1.
    const auto milliseconds = time.toMilliseconds();
    return milliseconds > 0 ? static_cast<discovery::Timestamp> (milliseconds / 1000) : 0;
}

const discovery::ProviderDescriptor& providerDescriptor()
{
    const auto& identity = effectIdentity();
    // The descriptor points into these strings, so they are static too and come before it. A
    // bundle id of "audio.praxle.tollivar" gives "audio.praxle.tollivar.presets".
    static const std::string id = std::string (identity.bundleId) + ".presets";
    static const std::string name = std::string (identity.name) + " presets";
    static const discovery::ProviderDescriptor descriptor{CLAP_VERSION, id.c_str(), name.c_str(),
                                                          identity.vendor};
    return descriptor;
}

/** One provider for one indexer, over a catalogue of its own. */
class PresetProvider
{
public:
    // Keeps only a reference to the indexer, which must therefore outlive the provider's use of
    // it. The lambdas capture nothing, as they have to become plain function pointers; they get
    // back to the object through providerData.
    explicit PresetProvider (const discovery::Indexer& indexerToUse)
        : indexer (indexerToUse)
    {
        face.desc = &providerDescriptor();
        face.providerData = this;
        face.init = [] (const discovery::Provider* p) { return from (p).declare(); };
        // Frees the whole object, and face with it, so the host's provider pointer is dead
        // afterwards.
        face.destroy = [] (const discovery::Provider* p) { delete &from (p); };
        // A null receiver is turned away here, because describe reports even its errors through
        // it.
        face.getMetadata = [] (const discovery::Provider* p, std::uint32_t kind, const char* location,
                               const discovery::MetadataReceiver* receiver)
        { return receiver != nullptr && from (p).describe (kind, location, *receiver); };
        face.getExtension = [] (const discovery::Provider*, const char*) -> const void* { return nullptr; };
    }

    const discovery::Provider* provider() const { return &face; }

private:
    static PresetProvider& from (const discovery::Provider* p)
    {
        return *static_cast<PresetProvider*> (p->providerData);
    }

    // Stops at the first declaration the indexer refuses and gives false. The structs are locals
    // that end with this call, while the file type's texts and the folder path are members.
    bool declare() const
    {
        const discovery::Filetype filetype{fileTypeName.c_str(), nullptr, extension.c_str()};
        const discovery::Location inside{discovery::isFactoryContent, "Factory presets", presetLocationPlugin,
                                         nullptr};
        const discovery::Location folder{discovery::isUserContent, "User presets", presetLocationFile,
                                         userFolder.c_str()};
        return indexer.declareFiletype (&indexer, &filetype) && indexer.declareLocation (&indexer, &inside) &&
               indexer.declareLocation (&indexer, &folder);
    }

    bool describe (std::uint32_t kind, const char* location,
                   const discovery::MetadataReceiver& receiver) const
    {
        if (kind == presetLocationPlugin)
            return describeFactory (receiver);
        if (kind == presetLocationFile && location != nullptr)
            return describeFile (juce::File (juce::String::fromUTF8 (location)), receiver);
        receiver.onError (&receiver, 0, "not a location of this plug-in's presets");
        return false;
    }

    // The name is passed twice, as the shown name and as the load key, since a factory preset is
    // loaded by name. A host that stops the listing early still gets true, because that is no
    // error.
    bool describeFactory (const discovery::MetadataReceiver& receiver) const
    {
        for (const auto& preset : catalogue->factoryPresets())
        {
            const auto name = preset.name.toStdString();
            if (! receiver.beginPreset (&receiver, name.c_str(), name.c_str()))
                break;
            // The calls from here on describe the preset that beginPreset has just started, so
            // they must follow it.
            describeCommon (receiver, discovery::isFactoryContent);
            receiver.addCreator (&receiver, effectIdentity().vendor);
            // The category is lower-cased to serve as a feature: "Vocals" becomes "vocals". The
            // temporary string lives until the call returns.
            if (preset.category.isNotEmpty())
                receiver.addFeature (&receiver, preset.category.toLowerCase().toRawUTF8());
        }
        return true;
    }

    // Gives false only when the file cannot be read as a preset, after telling the receiver the
    // file name and the reason. The load key is null because the file holds a single preset and
    // its path is enough to find it.
    bool describeFile (const juce::File& file, const discovery::MetadataReceiver& receiver) const
    {
        juce::String error;
        const auto preset = catalogue->readUserPreset (file, error);
        if (! preset.has_value())
        {
            receiver.onError (&receiver, 0, (file.getFileName() + ": " + error).toRawUTF8());
            return false;
        }
        if (receiver.beginPreset (&receiver, preset->name.toRawUTF8(), nullptr))
        {
            describeCommon (receiver, discovery::isUserContent);
            receiver.setTimestamps (&receiver, secondsOf (file.getCreationTime()),
                                    secondsOf (file.getLastModificationTime()));
        }
        return true;
    }

    /** What every preset of the effect has: the plug-in it is for, its flags, and that it makes
        an audio effect. */
    static void describeCommon (const discovery::MetadataReceiver& receiver, std::uint32_t flags)
    {
        const discovery::UniversalPluginId plugin{"clap", effectIdentity().bundleId};
        receiver.addPluginId (&receiver, &plugin);
        receiver.setFlags (&receiver, flags);
        receiver.addFeature (&receiver, "audio-effect");
    }

    discovery::Provider face{};
    const discovery::Indexer& indexer;
    // Must stay above extension and userFolder: members are initialised in the order they are
    // declared, and those two ask the catalogue.
    const std::unique_ptr<PresetCatalogue> catalogue = createPresetCatalogue();
    const std::string fileTypeName = std::string (effectIdentity().name) + " preset";
    const std::string extension = catalogue->userPresetExtension().toStdString();
    const std::string userFolder = catalogue->userPresetFolder().getFullPathName().toStdString();
};

const discovery::Factory factory{
    [] (const discovery::Factory*) { return std::uint32_t{1}; },
    [] (const discovery::Factory*, std::uint32_t index) -> const discovery::ProviderDescriptor*
    { return index == 0 ? &providerDescriptor() : nullptr; },
    [] (const discovery::Factory*, const discovery::Indexer* indexer,
        const char* id) -> const discovery::Provider*
    {
        // The null checks come before strcmp, which must not be given a null pointer.
        if (indexer == nullptr || id == nullptr || std::strcmp (id, providerDescriptor().id) != 0)
            return nullptr;
        // Ownership passes to the host as a pointer to the face inside the object; the provider's
        // destroy is what deletes it.
        return (new PresetProvider (*indexer))->provider();
    },
};
} // namespace

const discovery::Factory& presetDiscoveryFactory()
{
    return factory;
}
} // namespace praxle::clap
