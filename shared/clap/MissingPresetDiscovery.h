#pragma once

#include <clap/version.h>

#include <cstdint>

/** The preset-discovery factory of CLAP 1.2, which the header set we build against leaves out:
    through it a host lists a plug-in's presets in its own browser without creating the plug-in.
    Declared here from the published ABI under our own names (see MissingExtensions.h). */
namespace praxle::clap::discovery
{
/** Factory ids: the published one and the last draft's, which has the same layout. */
inline constexpr const char* factoryIds[] = {"clap.preset-discovery-factory/2",
                                             "clap.preset-discovery-factory/draft-2"};

/** What a preset or a location is, as flags. */
enum Flags : std::uint32_t
{
    isFactoryContent = 1u << 0,
    isUserContent = 1u << 1,
    isDemoContent = 1u << 2,
    isFavorite = 1u << 3,
};

/** Seconds since 1 January 1970; 0 when unknown. */
using Timestamp = std::uint64_t;

/** A plug-in a preset is for, by the plug-in format ("clap") and its id there. */
struct UniversalPluginId
{
    const char* abi;
    const char* id;
};

/** The host's receiver of one preset file's (or the plug-in's) metadata. */
struct MetadataReceiver
{
    void* receiverData;
    void (*onError) (const MetadataReceiver* receiver, std::int32_t osError, const char* message);
    /** Starts a preset; false asks the provider to stop. A preset inside the plug-in needs its
        name and load key. */
    bool (*beginPreset) (const MetadataReceiver* receiver, const char* name, const char* loadKey);
    void (*addPluginId) (const MetadataReceiver* receiver, const UniversalPluginId* pluginId);
    void (*setSoundpackId) (const MetadataReceiver* receiver, const char* soundpackId);
    void (*setFlags) (const MetadataReceiver* receiver, std::uint32_t flags);
    void (*addCreator) (const MetadataReceiver* receiver, const char* creator);
    void (*setDescription) (const MetadataReceiver* receiver, const char* description);
    void (*setTimestamps) (const MetadataReceiver* receiver, Timestamp creation, Timestamp modification);
    void (*addFeature) (const MetadataReceiver* receiver, const char* feature);
    void (*addExtraInfo) (const MetadataReceiver* receiver, const char* key, const char* value);
};

/** A kind of preset file. */
struct Filetype
{
    const char* name;
    /** Optional. */
    const char* description;
    /** Without the dot; empty or null matches every file. */
    const char* fileExtension;
};

/** A place where presets lie. */
struct Location
{
    std::uint32_t flags;
    const char* name;
    /** A PresetLocationKind (MissingExtensions.h). */
    std::uint32_t kind;
    /** A folder or file path for a file location; null for the plug-in itself. */
    const char* location;
};

/** An installed sound pack. */
struct Soundpack
{
    std::uint32_t flags;
    const char* id;
    const char* name;
    const char* description;
    const char* homepageUrl;
    const char* vendor;
    const char* imagePath;
    Timestamp releaseTimestamp;
};

/** Who provides presets. */
struct ProviderDescriptor
{
    clap_version_t clapVersion;
    const char* id;
    const char* name;
    /** Optional. */
    const char* vendor;
};

/** One provider, made by the factory for one indexer. */
struct Provider
{
    const ProviderDescriptor* desc;
    void* providerData;
    /** Declares the provider's file types and locations to its indexer. */
    bool (*init) (const Provider* provider);
    void (*destroy) (const Provider* provider);
    /** Tells receiver the presets at a location: a file, or the plug-in itself. */
    bool (*getMetadata) (const Provider* provider, std::uint32_t locationKind, const char* location,
                         const MetadataReceiver* receiver);
    const void* (*getExtension) (const Provider* provider, const char* extensionId);
};

/** The host's indexer that a provider declares to. */
struct Indexer
{
    clap_version_t clapVersion;
    const char* name;
    const char* vendor;
    const char* url;
    const char* version;
    void* indexerData;
    bool (*declareFiletype) (const Indexer* indexer, const Filetype* filetype);
    bool (*declareLocation) (const Indexer* indexer, const Location* location);
    bool (*declareSoundpack) (const Indexer* indexer, const Soundpack* soundpack);
    const void* (*getExtension) (const Indexer* indexer, const char* extensionId);
};

/** The factory that the plug-in's entry hands out. Every call is thread-safe. */
struct Factory
{
    std::uint32_t (*count) (const Factory* factory);
    const ProviderDescriptor* (*getDescriptor) (const Factory* factory, std::uint32_t index);
    const Provider* (*create) (const Factory* factory, const Indexer* indexer, const char* providerId);
};
} // namespace praxle::clap::discovery
