// The parameter table's defaults against the DSP's own records. The DSP keeps member defaults for its
// tests, benchmarks and pinned renders: a neutral engine that both networks share. Where that engine
// and the product meet, the table's default must be the DSP's, so the two never drift apart unseen.
#include "ParameterTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace
{
using tollivar::EngineParams;
using tollivar::RoomHallParams;

/** The engine fields whose product defaults differ between the room and the hall (size, decay,
    pre-delay) or from the neutral engine (the low cut), while the DSP's record holds one neutral
    value for both networks. */
constexpr std::array productOnlyDefaults{&EngineParams::size, &EngineParams::decay, &EngineParams::preDelay,
                                         &EngineParams::lowCut};

bool samePairControls (const RoomHallParams& a, const RoomHallParams& b)
{
    const auto fields = [] (const RoomHallParams& p)
    { return std::array{p.blend, p.width, p.mix, p.outputDb, p.duck, p.duckThresholdDb, p.duckReleaseMs}; };
    return a.room == b.room && a.hall == b.hall && a.series == b.series && fields (a) == fields (b);
}
} // namespace

TEST (ParameterTable, EachDefaultIsTheDspRecordsOwnButWhereTheProductChoosesPerNetwork)
{
    for (const auto& row : tollivar::parameterTable)
    {
        const RoomHallParams dsp;
        auto product = dsp;
        tollivar::EffectSwitches switches;
        tollivar::applyControl (row.destination, row.defaultValue, product, switches);
        const auto productOnly =
            std::ranges::find (productOnlyDefaults, row.destination.engineValue) != productOnlyDefaults.end();
        // The listed fields must really differ, so that the list names every exception and no more.
        EXPECT_EQ (samePairControls (product, dsp), ! productOnly) << row.id;
    }
}
