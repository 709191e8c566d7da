// The host side every hosted plug-in shares: the world of installed LV2 bundles, the URID
// map and the fixed processing settings announced to each plug-in through options.
#pragma once

#include "UridMap.h"

#include <lilv/lilv.h>
#include <lv2/options/options.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace praxle::bench
{
/** What the host promises every plug-in: its sample rate in Hz, the most frames one run()
    gets, and the capacity in bytes of each atom port's buffer. */
struct HostSettings
{
    float sampleRate = 48000.0f;
    int32_t maxBlockLength = 256;
    int32_t atomCapacityBytes = 32768;
};

struct WorldDeleter
{
    void operator() (LilvWorld* world) const { lilv_world_free (world); }
};

struct StateDeleter
{
    void operator() (LilvState* state) const { lilv_state_free (state); }
};
using OwnedState = std::unique_ptr<LilvState, StateDeleter>;

/** The classes a port can be, as nodes of the world. */
struct PortClasses
{
    explicit PortClasses (LilvWorld* world);
    ~PortClasses();
    PortClasses (const PortClasses&) = delete;
    PortClasses& operator= (const PortClasses&) = delete;

    LilvNode* input;
    LilvNode* output;
    LilvNode* audio;
    LilvNode* control;
    LilvNode* atom;
    LilvNode* connectionOptional;
    LilvNode* minimumSize;
};

class Lv2Host
{
public:
    /** Loads the bundles found on lv2Path (colon-separated folders), or on LV2_PATH and the
        usual folders when lv2Path is empty. */
    Lv2Host (const HostSettings& settings, const std::string& lv2Path);
    Lv2Host (const Lv2Host&) = delete;
    Lv2Host& operator= (const Lv2Host&) = delete;

    /** The plug-in with this URI; throws when none of the loaded bundles has it. */
    const LilvPlugin* findPlugin (const std::string& uri) const;

    /** The plug-in's presets in the order its bundle lists them, each loaded as a state. */
    std::vector<OwnedState> presetsOf (const LilvPlugin* plugin);

    /** The features every instance gets; each instance adds its own worker and the terminating null. */
    std::vector<const LV2_Feature*> sharedFeatures() const;

    const HostSettings settings;
    UridMap urids;
    /** Declared before the nodes made in it, so it is freed after them. */
    const std::unique_ptr<LilvWorld, WorldDeleter> world;
    const PortClasses ports;

private:
    std::array<LV2_Options_Option, 6> options{};
    LV2_Feature mapFeature;
    LV2_Feature unmapFeature;
    LV2_Feature optionsFeature;
    LV2_Feature boundedBlockLengthFeature;
};
} // namespace praxle::bench
