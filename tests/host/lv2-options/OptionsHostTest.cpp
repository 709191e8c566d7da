// A small LV2 host on lilv that hands the plug-in its block-length options the way different
// hosts do: atom:Int four bytes wide (as most hosts), atom:Int eight bytes wide (as Audacity 3.2
// does), atom:Long, or none at all. Every way must give an instance that runs audio.
//
//   praxle_lv2_options_host --gtest_... BUNDLE_FOLDER
#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace
{
std::string bundleFolder;
constexpr const char* pluginUri = "urn:praxle-audio:tollivar";
constexpr double sampleRate = 48000.0;
constexpr std::uint32_t blockFrames = 256;
constexpr std::size_t atomCapacity = 8192;

/** The host's URID map: a URI's number is its place in the list, from 1. */
struct UridMap
{
    std::vector<std::string> uris;

    static LV2_URID map (LV2_URID_Map_Handle handle, const char* uri)
    {
        auto& self = *static_cast<UridMap*> (handle);
        for (std::size_t i = 0; i < self.uris.size(); ++i)
            if (self.uris[i] == uri)
                return static_cast<LV2_URID> (i + 1);
        self.uris.emplace_back (uri);
        return static_cast<LV2_URID> (self.uris.size());
    }
};

/** How a host states the largest block. */
enum class BlockOption
{
    int4,
    int8,
    long8,
    none
};

struct Case
{
    const char* name;
    BlockOption option;

    friend void PrintTo (const Case& c, std::ostream* out) { *out << c.name; }
};

class Lv2Options : public testing::TestWithParam<Case>
{
};

TEST_P (Lv2Options, AnInstanceRunsAudio)
{
    auto* world = lilv_world_new();
    auto* bundle = lilv_new_file_uri (world, nullptr, (bundleFolder + "/").c_str());
    lilv_world_load_bundle (world, bundle);
    auto* uri = lilv_new_uri (world, pluginUri);
    const auto* plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), uri);
    ASSERT_NE (plugin, nullptr) << "no " << pluginUri << " in " << bundleFolder;

    UridMap uridMap;
    LV2_URID_Map map{&uridMap, &UridMap::map};
    const auto intType = UridMap::map (&uridMap, LV2_ATOM__Int);
    const auto longType = UridMap::map (&uridMap, LV2_ATOM__Long);
    const auto sequenceType = UridMap::map (&uridMap, LV2_ATOM__Sequence);
    const std::int32_t narrowLength = blockFrames;
    const std::int64_t wideLength = blockFrames;

    std::vector<LV2_Options_Option> options;
    const auto maxBlock = UridMap::map (&uridMap, LV2_BUF_SIZE__maxBlockLength);
    switch (GetParam().option)
    {
        case BlockOption::int4:
            options.push_back (
                {LV2_OPTIONS_INSTANCE, 0, maxBlock, sizeof narrowLength, intType, &narrowLength});
            break;
        case BlockOption::int8:
            options.push_back ({LV2_OPTIONS_INSTANCE, 0, maxBlock, sizeof wideLength, intType, &wideLength});
            break;
        case BlockOption::long8:
            options.push_back ({LV2_OPTIONS_INSTANCE, 0, maxBlock, sizeof wideLength, longType, &wideLength});
            break;
        case BlockOption::none:
            break;
    }
    options.push_back ({LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr});

    LV2_Feature mapFeature{LV2_URID__map, &map};
    LV2_Feature optionsFeature{LV2_OPTIONS__options, options.data()};
    LV2_Feature boundedFeature{LV2_BUF_SIZE__boundedBlockLength, nullptr};
    const LV2_Feature* features[] = {&mapFeature, &optionsFeature, &boundedFeature, nullptr};

    auto* instance = lilv_plugin_instantiate (plugin, sampleRate, features);
    ASSERT_NE (instance, nullptr) << GetParam().name << ": the plug-in refused an instance";

    auto* audioClass = lilv_new_uri (world, LILV_URI_AUDIO_PORT);
    auto* atomClass = lilv_new_uri (world, LV2_ATOM__AtomPort);
    auto* inputClass = lilv_new_uri (world, LILV_URI_INPUT_PORT);
    const auto ports = lilv_plugin_get_num_ports (plugin);
    std::vector<std::vector<float>> audio;
    std::vector<std::vector<std::uint8_t>> atoms;
    std::vector<float*> outputs;
    for (std::uint32_t index = 0; index < ports; ++index)
    {
        const auto* port = lilv_plugin_get_port_by_index (plugin, index);
        if (lilv_port_is_a (plugin, port, audioClass))
        {
            auto& buffer = audio.emplace_back (blockFrames, 0.0f);
            if (lilv_port_is_a (plugin, port, inputClass))
                buffer[0] = 1.0f;
            else
                outputs.push_back (buffer.data());
            lilv_instance_connect_port (instance, index, buffer.data());
        }
        else if (lilv_port_is_a (plugin, port, atomClass))
        {
            auto& buffer = atoms.emplace_back (atomCapacity, 0);
            auto* sequence = reinterpret_cast<LV2_Atom_Sequence*> (buffer.data());
            const auto isInput = lilv_port_is_a (plugin, port, inputClass);
            sequence->atom.type = isInput ? sequenceType : 0;
            sequence->atom.size =
                isInput ? sizeof (LV2_Atom_Sequence_Body) : atomCapacity - sizeof (LV2_Atom);
            lilv_instance_connect_port (instance, index, buffer.data());
        }
    }

    lilv_instance_activate (instance);
    for (int block = 0; block < 8; ++block)
        lilv_instance_run (instance, blockFrames);
    lilv_instance_deactivate (instance);

    ASSERT_EQ (outputs.size(), 2u);
    for (const auto* output : outputs)
        for (std::uint32_t frame = 0; frame < blockFrames; ++frame)
            EXPECT_TRUE (std::isfinite (output[frame])) << GetParam().name;

    lilv_instance_free (instance);
    for (auto* node : {audioClass, atomClass, inputClass, uri, bundle})
        lilv_node_free (node);
    lilv_world_free (world);
}

INSTANTIATE_TEST_SUITE_P (BlockLengths, Lv2Options,
                          testing::Values (Case{"int4", BlockOption::int4}, Case{"int8", BlockOption::int8},
                                           Case{"long8", BlockOption::long8},
                                           Case{"none", BlockOption::none}),
                          [] (const auto& info) { return std::string (info.param.name); });
} // namespace

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: praxle_lv2_options_host BUNDLE_FOLDER\n");
        return 2;
    }
    bundleFolder = argv[1];
    return RUN_ALL_TESTS();
}
