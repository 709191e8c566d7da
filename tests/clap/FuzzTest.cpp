// What a careless or hostile host may send: parameter and modulation events with any id, value,
// amount and time, and state bytes that are damaged or not a state at all. Fixed seeds, so a
// failure repeats.
#include "HostOptions.h"
#include "Render.h"

#include <gtest/gtest.h>

#include <limits>

namespace praxle::clapHost
{
namespace
{
constexpr std::uint32_t blockSize = 256;

double wildValue (std::mt19937& random, const clap_param_info_t& info)
{
    constexpr auto inf = std::numeric_limits<double>::infinity();
    const double specials[] = {std::numeric_limits<double>::quiet_NaN(),
                               inf,
                               -inf,
                               1e30,
                               -1e30,
                               info.min_value - 1.0,
                               info.max_value + 1.0};
    // Values outside the listed range break the protocol; only ours is held to clamping them.
    if (isOurs() && random() % 4 == 0)
        return specials[random() % std::size (specials)];
    return std::uniform_real_distribution<double> (info.min_value, info.max_value) (random);
}
/** Up to twice the parameter's range either way, and for ours now and then a wild number. */
double modulationAmount (std::mt19937& random, const clap_param_info_t& info)
{
    const auto span = info.max_value - info.min_value;
    if (isOurs() && random() % 4 == 0)
        return wildValue (random, info) * (random() % 2 == 0 ? 1.0 : -1e6);
    return std::uniform_real_distribution<double> (-2.0 * span, 2.0 * span) (random);
}
} // namespace

TEST (Fuzz, ParameterAndModulationEventsOfAnyIdAmountAndTimeLeaveTheOutputFinite)
{
    Instance instance (library());
    ASSERT_TRUE (instance.activate (48000.0, blockSize));
    const auto infos = instance.parameters();
    std::mt19937 random (20240611);
    const auto input = noise (static_cast<std::size_t> (blockSize) * 400, 0.5f);
    std::vector<clap_process_status> statuses;
    const auto output = render (
        instance, input, blockSize,
        [&] (std::size_t, InputEvents& events)
        {
            const auto count = random() % 40;
            std::vector<std::uint32_t> times (count);
            for (auto& t : times)
                t = random() % blockSize;
            std::sort (times.begin(), times.end());
            for (const auto time : times)
            {
                const auto& info = infos[random() % infos.size()];
                // Ids never listed break the protocol; only ours is held to ignoring them.
                const auto stranger = isOurs() && random() % 5 == 0;
                const auto id = stranger ? static_cast<clap_id> (random()) : info.id;
                auto* cookie = stranger ? nullptr : info.cookie;
                // A modulation may be any amount; ours must clamp what it adds.
                if (random() % 3 == 0)
                    events.addModulation (time, id, modulationAmount (random, info), cookie);
                else
                    events.addValue (time, id, wildValue (random, info), cookie);
            }
        },
        &statuses);
    EXPECT_TRUE (allFinite (output));
    EXPECT_EQ (std::count (statuses.begin(), statuses.end(), CLAP_PROCESS_ERROR), 0);
    for (const auto& info : infos)
    {
        const auto value = instance.value (info.id);
        EXPECT_TRUE (value >= info.min_value && value <= info.max_value) << info.name << " = " << value;
    }
}

TEST (Fuzz, DamagedStatesAreSurvivedAndLeaveAWorkingInstance)
{
    Instance source (library());
    const auto valid = source.saveState();
    ASSERT_TRUE (valid.has_value());
    std::mt19937 random (77);
    Instance instance (library());
    for (int round = 0; round < 300; ++round)
    {
        auto bytes = *valid;
        switch (round % 4)
        {
            case 0: // cut short
                bytes.resize (random() % (bytes.size() + 1));
                break;
            case 1: // a few bytes changed
                for (int flips = 0; flips < 1 + static_cast<int> (random() % 8); ++flips)
                    bytes[random() % bytes.size()] = static_cast<std::uint8_t> (random());
                break;
            case 2: // noise of any length
                bytes.resize (random() % 4096);
                for (auto& b : bytes)
                    b = static_cast<std::uint8_t> (random());
                break;
            default: // the header kept, the rest noise
                for (std::size_t i = 8; i < bytes.size(); ++i)
                    bytes[i] = static_cast<std::uint8_t> (random());
                break;
        }
        instance.loadState (bytes);
    }
    ASSERT_TRUE (instance.saveState().has_value());
    for (const auto& info : instance.parameters())
    {
        const auto value = instance.value (info.id);
        EXPECT_TRUE (value >= info.min_value && value <= info.max_value) << info.name << " = " << value;
    }
    ASSERT_TRUE (instance.activate (48000.0, blockSize));
    EXPECT_TRUE (allFinite (render (instance, noise (48000, 0.5f), blockSize)));
}
} // namespace praxle::clapHost
