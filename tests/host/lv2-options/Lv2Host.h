#pragma once

#include <lilv/lilv.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

/** A small LV2 host on lilv for the plug-in's LV2 tests: it loads one bundle, makes instances with
    the block-length options stated as different hosts state them, connects the audio ports, the
    control ports (each at its default) and, if asked, the atom ports, runs blocks, and saves and
    restores LV2 states as a host keeps them with a session. */
namespace praxle::test::lv2
{
inline constexpr const char* pluginUri = "urn:praxle-audio:tollivar";

/** The host's URID map: a URI's number is its place in the list, from 1. */
class UridMap
{
public:
    UridMap();
    LV2_URID map (const char* uri);
    LV2_URID_Map* mapFeature() { return &mapData; }
    LV2_URID_Unmap* unmapFeature() { return &unmapData; }

private:
    std::vector<std::string> uris;
    LV2_URID_Map mapData;
    LV2_URID_Unmap unmapData;
};

/** How a host states the largest block. */
enum class BlockOption
{
    int4,
    int8,
    long8,
    none
};

/** The lilv world with the bundle loaded. */
class World
{
public:
    explicit World (const std::string& bundleFolder);
    ~World();
    World (const World&) = delete;
    World& operator= (const World&) = delete;

    LilvWorld* world() const { return lilvWorld; }
    /** The plug-in, or null when the bundle has none. */
    const LilvPlugin* plugin() const { return lilvPlugin; }
    /** The presets the bundle gives the plug-in, by URI and label, as hosts list them. */
    std::vector<std::pair<std::string, std::string>> presets() const;

private:
    LilvWorld* lilvWorld;
    const LilvPlugin* lilvPlugin = nullptr;
};

/** One running instance, stereo in and out. */
class Instance
{
public:
    static constexpr double sampleRate = 48000.0;
    static constexpr std::uint32_t maxBlock = 256;

    Instance (const World& world, BlockOption option, bool connectAtomPorts);
    ~Instance();
    Instance (const Instance&) = delete;
    Instance& operator= (const Instance&) = delete;

    bool valid() const { return instance != nullptr; }

    /** Sets the control input port of that symbol; false when there is none. */
    bool setControl (const std::string& symbol, float value);
    /** The host's value of the control port of that symbol (NaN when there is none). */
    float control (const std::string& symbol) const;
    /** Queues a patch:Set of the plug-in's property (its URI is the plug-in's, ':', the id) for
        the next block, as a host that speaks patch messages does. */
    void queuePatchSet (const std::string& id, float value);

    /** How many patch:Set messages the plug-in wrote to its atom outputs in the last block. */
    int patchSetsOut();

    /** Runs one block of frames (at most maxBlock) from the input buffers. */
    void run (std::uint32_t frames);
    float* input (int channel) { return audio[static_cast<std::size_t> (channel)].data(); }
    const float* output (int channel) const { return audio[static_cast<std::size_t> (2 + channel)].data(); }

    /** The plug-in's state with the control ports' values, saved as a host saves it with a
        session: folder/state.ttl and folder/manifest.ttl. */
    bool saveState (const std::string& folder);
    /** Restores a state saved as saveState does: the plug-in's own state, then the control
        ports it names. False when the file cannot be read. */
    bool restoreState (const std::string& stateFile);
    /** Loads one of the plug-in's presets as a host does: its port values and its state. */
    bool restorePreset (const std::string& presetUri);

private:
    struct Port
    {
        std::string symbol;
        std::uint32_t index;
        bool isInput;
        float value;
    };

    const World& world;
    UridMap urids;
    LilvInstance* instance = nullptr;
    std::vector<std::vector<float>> audio;
    std::vector<Port> controls;
    std::vector<std::vector<std::uint64_t>> atoms;
    std::vector<std::uint32_t> atomInputs;
    bool eventsQueued = false;

    Port* findControl (const std::string& symbol);
    const Port* findControl (const std::string& symbol) const;
    void connectPorts (bool connectAtomPorts);
    void prepareAtomBuffers();
    static const void* portValue (const char* symbol, void* self, std::uint32_t* size, std::uint32_t* type);
    static void setPortValue (const char* symbol, void* self, const void* value, std::uint32_t size,
                              std::uint32_t type);
};

/** The test signal (support/TestSignal.h) through instance for frames frames in blocks of
    blockSize, every keepEvery-th frame kept, left and right interleaved, as the saved corpus's
    reference renders are made. */
std::vector<float> renderTestSignal (Instance& instance, int frames, int blockSize, int keepEvery);
} // namespace praxle::test::lv2
