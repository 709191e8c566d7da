// Saved state as a host keeps it with a project: restored into a fresh instance, it gives the
// same values and the same sound.
#include "HostOptions.h"
#include "Render.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace praxle::clapHost
{
namespace
{
/** Moves every writable parameter a third of the way along its range. */
void moveEveryParameter (Instance& instance)
{
    InputEvents events;
    for (const auto& info : instance.parameters())
    {
        if ((info.flags & (CLAP_PARAM_IS_READONLY | CLAP_PARAM_IS_BYPASS)) != 0)
            continue;
        auto value = info.min_value + (info.max_value - info.min_value) / 3.0;
        events.addValue (0, info.id, (info.flags & CLAP_PARAM_IS_STEPPED) != 0 ? std::round (value) : value);
    }
    instance.flush (events);
}
} // namespace

TEST (State, RoundTripsIntoAFreshInstanceWithTheSameValuesAndSound)
{
    Instance original (library());
    moveEveryParameter (original);
    const auto saved = original.saveState();
    ASSERT_TRUE (saved.has_value());
    ASSERT_FALSE (saved->empty());

    Instance restored (library());
    ASSERT_TRUE (restored.loadState (*saved));
    for (const auto& info : original.parameters())
        EXPECT_EQ (restored.value (info.id), original.value (info.id)) << info.name;

    const auto input = noise (48000, 0.5f);
    ASSERT_TRUE (original.activate (48000.0, 256));
    ASSERT_TRUE (restored.activate (48000.0, 256));
    const auto a = render (original, input, 256);
    const auto b = render (restored, input, 256);
    EXPECT_TRUE (allFinite (a));
    EXPECT_TRUE (a.left == b.left && a.right == b.right) << "the restored instance sounds different";
}

TEST (State, IsTheFrameworkBlobOfTheOtherFormatsAndReachesTheHost)
{
    PRAXLE_ONLY_OURS();
    Instance original (library());
    moveEveryParameter (original);
    const auto saved = original.saveState();
    ASSERT_TRUE (saved.has_value());
    // The framework's XML container around the STATE tree, as the VST3 and LV2 builds save it.
    ASSERT_GT (saved->size(), 8u);
    EXPECT_EQ (std::memcmp (saved->data(), "VC2!", 4), 0);
    const std::string text (saved->begin(), saved->end());
    EXPECT_NE (text.find ("<STATE"), std::string::npos);

    Instance restored (library());
    ASSERT_TRUE (restored.loadState (*saved));
    EXPECT_EQ (restored.host().valueRescans, 1);
    EXPECT_EQ (restored.saveState(), saved) << "a restored state saves the same bytes";

    // The first block after a restore tells the host every value.
    ASSERT_TRUE (restored.activate (48000.0, 256));
    OutputEvents sent;
    std::vector<float> in (256), left (256), right (256);
    restored.process (in.data(), in.data(), left.data(), right.data(), 256, nullptr, &sent);
    EXPECT_EQ (sent.values.size(), restored.parameters().size());
    for (const auto& event : sent.values)
        EXPECT_NEAR (event.value, restored.value (event.param_id), 1e-4 * (1.0 + std::abs (event.value)));
}

TEST (State, EmptyOrForeignBytesChangeNothing)
{
    Instance instance (library());
    moveEveryParameter (instance);
    const auto before = instance.saveState();
    const auto emptyTaken = instance.loadState ({});
    const auto foreignTaken = instance.loadState ({'n', 'o', 't', ' ', 'a', ' ', 's', 't', 'a', 't', 'e'});
    EXPECT_EQ (instance.saveState(), before);
    // Ours says it did not take them, so a host can tell its user the state was not restored.
    if (isOurs())
    {
        EXPECT_FALSE (emptyTaken);
        EXPECT_FALSE (foreignTaken);
    }
}
} // namespace praxle::clapHost
