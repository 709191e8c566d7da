// Parameters as a host lists, shows, types and automates them.
#include "HostOptions.h"
#include "Instance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace praxle::clapHost
{
TEST (Parameters, StableDistinctIdsAndValuesInsideTheirRanges)
{
    const Instance instance (library());
    const auto infos = instance.parameters();
    ASSERT_FALSE (infos.empty());
    std::set<clap_id> ids;
    for (const auto& info : infos)
    {
        SCOPED_TRACE (info.name);
        // insert gives false in second when the id is already in the set.
        EXPECT_TRUE (ids.insert (info.id).second) << "id used twice";
        EXPECT_LE (info.min_value, info.default_value);
        EXPECT_LE (info.default_value, info.max_value);
        const auto value = instance.value (info.id);
        EXPECT_GE (value, info.min_value);
        EXPECT_LE (value, info.max_value);
        EXPECT_FALSE (instance.text (info.id, value).empty());
    }
    // A second instance lists the same ids: hosts keep automation by them.
    const Instance other (library());
    const auto again = other.parameters();
    // Stops here on a different count, as the loop below indexes both lists. Comparing by index
    // also holds the order fixed, not just the set of ids.
    ASSERT_EQ (again.size(), infos.size());
    for (std::size_t i = 0; i < infos.size(); ++i)
        EXPECT_EQ (again[i].id, infos[i].id);
}

TEST (Parameters, TextsReadBackAsTheValuesTheyShow)
{
    const Instance instance (library());
    const auto* params = instance.params();
    for (const auto& info : instance.parameters())
    {
        SCOPED_TRACE (info.name);
        for (const auto fraction : {0.0, 0.37, 1.0})
        {
            auto value = info.min_value + fraction * (info.max_value - info.min_value);
            // Stepped parameters have only whole values: on a switch from 0 to 1, the fraction
            // 0.37 gives 0.37 and rounds to 0.
            if ((info.flags & CLAP_PARAM_IS_STEPPED) != 0)
                value = std::round (value);
            const auto shown = instance.text (info.id, value);
            double read = 0.0;
            // Another plug-in may refuse a text, and the case is then left out; for ours a refusal
            // is a failure.
            if (! params->text_to_value (&instance.clap(), info.id, shown.c_str(), &read))
            {
                EXPECT_FALSE (isOurs()) << "Tollivar reads every text it shows";
                continue;
            }
            EXPECT_EQ (instance.text (info.id, read), shown);
        }
    }
}

TEST (Parameters, TextsCarryTheUnitsOfTheOtherFormats)
{
    PRAXLE_ONLY_OURS();
    const Instance instance (library());
    EXPECT_EQ (instance.parameters().size(), std::size_t{PRAXLE_EXPECTED_PARAMETERS});
    const struct
    {
        const char* name;
        double value;
        const char* text;
    } cases[] = {
        {"Output", 0.0, "0.0 dB"},
        {"Hall Decay", 4.22687626, "4.23 s"},
        {"Mix", 0.3, "30.0 %"},
        {"Hall Pre-Delay", 30.0, "30.0 ms"},
        {"Bass Crossover", 400.0, "400 Hz"},
        {"Pitch Drift", 4.0, "4.0 cents"},
        {"Routing", 1.0, "Series"},
        {"Freeze", 1.0, "On"},
    };
    // Each row is checked both ways: the value has to give exactly this text, and the text has to
    // read back as the value.
    for (const auto& c : cases)
    {
        const auto info = instance.parameterNamed (c.name);
        ASSERT_TRUE (info.has_value()) << c.name;
        EXPECT_EQ (instance.text (info->id, c.value), c.text) << c.name;
        // Far from every value in the table, so a call that reports success without writing a
        // result fails the check below.
        double read = -1.0;
        ASSERT_TRUE (instance.params()->text_to_value (&instance.clap(), info->id, c.text, &read));
        // The tolerance makes up for the digits the text drops: 4.23 read for 4.22687626 is off by
        // about 0.003.
        EXPECT_NEAR (read, c.value, 0.01) << c.name;
    }
    double typed = 0.0;
    // Typed without the decimal the plug-in itself shows, as in 30.0 %. The result is the plain
    // value 0.45, not 45.
    EXPECT_TRUE (instance.params()->text_to_value (&instance.clap(), instance.parameterNamed ("Mix")->id,
                                                   "45 %", &typed));
    EXPECT_NEAR (typed, 0.45, 1e-6);
}

TEST (Parameters, BypassIsTheHostBypassAtTheIndexHostsFirstKnew)
{
    PRAXLE_ONLY_OURS();
    const Instance instance (library());
    const auto infos = instance.parameters();
    int flagged = 0;
    for (const auto& info : infos)
        flagged += (info.flags & CLAP_PARAM_IS_BYPASS) != 0 ? 1 : 0;
    // Counted over the whole list, so a second parameter with the bypass flag fails even if the
    // one at the expected index is right.
    EXPECT_EQ (flagged, 1);
    // After the first 26 controls; the ones added since (Pre-Delay Sync, Clear) follow it.
    constexpr std::size_t bypassIndex = 26;
    // The index counts from 0, so Bypass is the 27th parameter and the list needs at least 27.
    ASSERT_GT (infos.size(), bypassIndex);
    const auto& bypass = infos[bypassIndex];
    EXPECT_STREQ (bypass.name, "Bypass");
    EXPECT_NE (bypass.flags & CLAP_PARAM_IS_BYPASS, 0u);
    EXPECT_NE (bypass.flags & CLAP_PARAM_IS_STEPPED, 0u);
    EXPECT_EQ (bypass.max_value, 1.0);
}

// The instance is not activated at any point here, so flush is the one way the values can reach
// it.
TEST (Parameters, AFlushWithoutAudioSetsValuesAndIgnoresStrangers)
{
    Instance instance (library());
    const auto infos = instance.parameters();
    InputEvents events;
    for (const auto& info : infos)
        if ((info.flags & (CLAP_PARAM_IS_READONLY | CLAP_PARAM_IS_BYPASS)) == 0)
            events.addValue (0, info.id, info.max_value);
    // An id the plug-in never listed breaks the protocol; ours ignores it, the control need not.
    if (isOurs())
        events.addValue (0, 0xfeedbeef, 1.0);
    instance.flush (events);
    for (const auto& info : infos)
    {
        // The same filter as when the events were added. If the two differed, parameters that got
        // no event would be expected at their maximum.
        if ((info.flags & (CLAP_PARAM_IS_READONLY | CLAP_PARAM_IS_BYPASS)) != 0)
            continue;
        // The tolerance grows with the value: a maximum of 1 allows 2e-4, one of 99 allows 0.01.
        EXPECT_NEAR (instance.value (info.id), info.max_value, 1e-4 * (1.0 + std::abs (info.max_value)))
            << info.name;
    }
}
} // namespace praxle::clapHost
