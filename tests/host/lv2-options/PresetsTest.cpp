// The factory presets as an LV2 host sees them: listed for the plug-in, each giving its control
// ports' values, and loading one leaves the host's ports and the plug-in with the same values.
#include "LilvTestSettings.h"
#include "Lv2Host.h"
#include "SessionItem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
using namespace praxle::test::lv2;

constexpr std::size_t factoryPresets = 25;

TEST (Lv2Presets, HostsListTheFactoryPresets)
{
    const World world (bundleFolder);
    const auto presets = world.presets();
    EXPECT_EQ (presets.size(), factoryPresets);
    const auto named = [&] (const char* name) {
        return std::any_of (presets.begin(), presets.end(), [&] (const auto& p) { return p.second == name; });
    };
    EXPECT_TRUE (named ("Default"));
    EXPECT_TRUE (named ("Cathedral"));
}

TEST (Lv2Presets, ALoadedPresetSetsThePortsAndThePlugInAlike)
{
    const World world (bundleFolder);
    const auto scratch = juce::File::createTempFile ("lv2-preset");
    ASSERT_TRUE (scratch.createDirectory());
    for (const auto& [uri, name] : world.presets())
    {
        SCOPED_TRACE (name);
        Instance instance (world, BlockOption::int4, false);
        ASSERT_TRUE (instance.valid());
        ASSERT_TRUE (instance.restorePreset (uri));
        instance.run (Instance::maxBlock);
        ASSERT_TRUE (instance.saveState (scratch.getFullPathName().toStdString()));
        const auto held = parametersInStateFile (scratch.getChildFile ("state.ttl"));

        // A percentage travels as 0..100 on its port; every other value as it is.
        for (const auto& [id, percent] : {std::pair{"hall_decay", false},
                                          {"room_decay", false},
                                          {"hall_predelay", false},
                                          {"mix", true},
                                          {"routing", false}})
        {
            const auto port = instance.control (id);
            ASSERT_FALSE (std::isnan (port)) << id;
            const auto expected = percent ? port / 100.0 : (double)port;
            EXPECT_NEAR (held.at (id), expected, 1.0e-5 * std::max (1.0, expected)) << id;
        }
    }
    scratch.deleteRecursively();
}
} // namespace
