// The plug-in's block-length options stated the way different hosts state them: atom:Int four
// bytes wide (as most hosts), atom:Int eight bytes wide (as Audacity 3.2 does), atom:Long, or not
// at all; with its atom ports connected, or left out as hosts that speak control ports only do.
// Every way must give an instance that runs audio, and the control ports set the parameters.
#include "LilvTestSettings.h"
#include "Lv2Host.h"
#include "SessionItem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>

namespace
{
using namespace praxle::test::lv2;

struct Case
{
    const char* name;
    BlockOption option;
    bool atomPorts;

    friend void PrintTo (const Case& c, std::ostream* out) { *out << c.name; }
};

class Lv2Options : public testing::TestWithParam<Case>
{
};

TEST_P (Lv2Options, AnInstanceRunsAudio)
{
    const World world (praxle::test::lv2::bundleFolder);
    ASSERT_NE (world.plugin(), nullptr) << "no " << pluginUri << " in " << bundleFolder;
    Instance instance (world, GetParam().option, GetParam().atomPorts);
    ASSERT_TRUE (instance.valid()) << GetParam().name << ": the plug-in refused an instance";

    instance.input (0)[0] = 1.0f;
    for (int block = 0; block < 8; ++block)
        instance.run (Instance::maxBlock);
    for (int channel = 0; channel < 2; ++channel)
        for (std::uint32_t frame = 0; frame < Instance::maxBlock; ++frame)
            EXPECT_TRUE (std::isfinite (instance.output (channel)[frame])) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P (BlockLengths, Lv2Options,
                          testing::Values (Case{"int4", BlockOption::int4, true},
                                           Case{"int8", BlockOption::int8, true},
                                           Case{"long8", BlockOption::long8, true},
                                           Case{"none", BlockOption::none, true},
                                           Case{"int4_no_atom_ports", BlockOption::int4, false},
                                           Case{"int8_no_atom_ports", BlockOption::int8, false},
                                           Case{"none_no_atom_ports", BlockOption::none, false}),
                          [] (const auto& info) { return std::string (info.param.name); });

/** A control port's value, and the parameter's value that it must give. */
struct PortCase
{
    const char* symbol;
    float portValue;
    const char* parameter;
    double value;
};

// A time, a percentage (0..100 on the port, 0..1 stored), a choice, a switch, and the enabled port
// that is the host's bypass.
constexpr PortCase portCases[] = {
    {"hall_decay", 8.0f, "hall_decay", 8.0}, {"mix", 45.0f, "mix", 0.45},
    {"routing", 1.0f, "routing", 1.0},       {"freeze", 1.0f, "freeze", 1.0},
    {"enabled", 0.0f, "bypass", 1.0},
};

TEST (Lv2ControlPorts, SetTheirParametersWithoutTheAtomPorts)
{
    const World world (praxle::test::lv2::bundleFolder);
    Instance instance (world, BlockOption::int8, false);
    ASSERT_TRUE (instance.valid());
    for (const auto& c : portCases)
        ASSERT_TRUE (instance.setControl (c.symbol, c.portValue)) << "no control port " << c.symbol;
    instance.run (Instance::maxBlock);

    const auto folder = juce::File::createTempFile ("lv2-ports");
    ASSERT_TRUE (folder.createDirectory());
    ASSERT_TRUE (instance.saveState (folder.getFullPathName().toStdString()));
    const auto held = parametersInStateFile (folder.getChildFile ("state.ttl"));
    folder.deleteRecursively();
    for (const auto& c : portCases)
    {
        const auto found = held.find (c.parameter);
        ASSERT_NE (found, held.end()) << c.parameter;
        EXPECT_NEAR (found->second, c.value, 1.0e-5 * std::max (1.0, c.value)) << c.symbol;
    }
    EXPECT_NEAR (held.at ("hall_size"), 0.75, 1.0e-6) << "a port left at its default moved its parameter";
}

// A patch:Set from the plug-in names a property, and a host that shows control ports has no
// control for it: Ardour warned of each one, dozens a second. Changes made by the host, by a
// state and by the plug-in itself (Clear turns itself off) must all stay off the atom output.
TEST (Lv2ControlPorts, NoChangeIsSentToTheHostAsAPatchMessage)
{
    const World world (praxle::test::lv2::bundleFolder);
    Instance instance (world, BlockOption::int4, true);
    ASSERT_TRUE (instance.valid());
    const auto runCounting = [&instance]
    {
        auto sent = 0;
        for (int block = 0; block < 4; ++block)
        {
            instance.run (Instance::maxBlock);
            sent += instance.patchSetsOut();
        }
        return sent;
    };

    EXPECT_EQ (runCounting(), 0) << "at rest";
    ASSERT_TRUE (instance.setControl ("hall_decay", 8.0f));
    ASSERT_TRUE (instance.setControl ("clear", 1.0f));
    EXPECT_EQ (runCounting(), 0) << "after the host set ports";
    instance.queuePatchSet ("mix", 0.6f);
    EXPECT_EQ (runCounting(), 0) << "after a host's patch message";
    // After a restore the plug-in tells the host every value once.
    const auto presets = world.presets();
    ASSERT_FALSE (presets.empty());
    ASSERT_TRUE (instance.restorePreset (presets.back().first));
    EXPECT_EQ (runCounting(), 0) << "after a preset load";
}
} // namespace
