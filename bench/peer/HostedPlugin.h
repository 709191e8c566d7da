// One instantiated LV2 plug-in, stereo in and out, run offline in blocks: its ports are
// connected to buffers of its own, control inputs sit at their defaults, atom inputs carry
// empty sequences, and work it schedules runs at once, as an offline renderer may do it.
#pragma once

#include "Lv2Host.h"

#include <lv2/atom/atom.h>
#include <lv2/worker/worker.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace praxle::bench
{
class HostedPlugin
{
public:
    /** Instantiates and activates the plug-in; throws with the reason when it cannot. */
    HostedPlugin (Lv2Host& host, const LilvPlugin* plugin);
    ~HostedPlugin();
    HostedPlugin (const HostedPlugin&) = delete;
    HostedPlugin& operator= (const HostedPlugin&) = delete;

    /** Runs one block of at most the host's block length: the input is copied into the input
        ports, as a host fills its own buffers, and the output is left in output(). */
    void process (const float* left, const float* right, uint32_t frames);

    /** The last block's output of one channel, 0 = left, 1 = right. */
    const float* output (int channel) const { return audioOut[(size_t)channel].data(); }

    /** Applies a preset or saved state between blocks, as a host does off the audio thread. */
    void restore (const LilvState* state);

    const std::string name;

private:
    void connectPorts();
    void connectAtomPort (const LilvPort* port, uint32_t index, bool isInput);
    void resetAtomOutputs();
    void deliverWorkResponses();

    static LV2_Worker_Status scheduleWork (LV2_Worker_Schedule_Handle self, uint32_t size, const void* data);
    static LV2_Worker_Status respond (LV2_Worker_Respond_Handle self, uint32_t size, const void* data);
    static void setPortValue (const char* symbol, void* self, const void* value, uint32_t size,
                              uint32_t type);

    Lv2Host& host;
    const LilvPlugin* const plugin;
    LV2_Worker_Schedule workerSchedule;
    LV2_Feature workerFeature;
    std::vector<const LV2_Feature*> features;
    const LV2_URID chunkType;
    struct InstanceDeleter
    {
        void operator() (LilvInstance* instance) const { lilv_instance_free (instance); }
    };
    /** Freed even when the constructor throws after instantiating. */
    std::unique_ptr<LilvInstance, InstanceDeleter> instance;
    const LV2_Worker_Interface* worker = nullptr;

    std::array<std::vector<float>, 2> audioIn;
    std::array<std::vector<float>, 2> audioOut;
    /** One value per port; only the control ports' entries are connected. */
    std::vector<float> controlValues;
    /** One buffer per atom port, in 64-bit words because atoms are 64-bit aligned. */
    std::vector<std::vector<uint64_t>> atomBuffers;
    struct AtomOutput
    {
        LV2_Atom* atom;
        uint32_t capacityBytes;
    };
    std::vector<AtomOutput> atomOutputs;
    /** Worker responses waiting for the end of run(), each as its size followed by its bytes. */
    std::vector<uint8_t> pendingResponses;
};
} // namespace praxle::bench
