// The plug-in's block-length options stated the way different hosts state them: atom:Int four
// bytes wide (as most hosts), atom:Int eight bytes wide (as Audacity 3.2 does), atom:Long, or not
// at all. Every way must give an instance that runs audio.
#include "LilvTestSettings.h"
#include "Lv2Host.h"

#include <gtest/gtest.h>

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

    friend void PrintTo (const Case& c, std::ostream* out) { *out << c.name; }
};

class Lv2Options : public testing::TestWithParam<Case>
{
};

TEST_P (Lv2Options, AnInstanceRunsAudio)
{
    const World world (praxle::test::lv2::bundleFolder);
    ASSERT_NE (world.plugin(), nullptr) << "no " << pluginUri << " in " << bundleFolder;
    Instance instance (world, GetParam().option, true);
    ASSERT_TRUE (instance.valid()) << GetParam().name << ": the plug-in refused an instance";

    instance.input (0)[0] = 1.0f;
    for (int block = 0; block < 8; ++block)
        instance.run (Instance::maxBlock);
    for (int channel = 0; channel < 2; ++channel)
        for (std::uint32_t frame = 0; frame < Instance::maxBlock; ++frame)
            EXPECT_TRUE (std::isfinite (instance.output (channel)[frame])) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P (BlockLengths, Lv2Options,
                          testing::Values (Case{"int4", BlockOption::int4}, Case{"int8", BlockOption::int8},
                                           Case{"long8", BlockOption::long8},
                                           Case{"none", BlockOption::none}),
                          [] (const auto& info) { return std::string (info.param.name); });
} // namespace
