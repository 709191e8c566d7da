#pragma once

#include "ParameterTable.h"

#include "core/EffectCore.h"

#include <algorithm>
#include <array>

/** Tollivar's pages of eight controls for a host's hardware knobs and its own panel, in the page's
    order: the main knobs, each network's own controls, then the drawer's rows. A network's page
    repeats its size and decay from the main page, and Diffusion, which both networks share, sits
    on both network pages, so that each page plays the whole network it names; so does Pre-Delay
    Sync, which says what each network's pre-delay knob means. The ids are stable;
    a host remembers a page by its id. */
namespace tollivar
{
// clang-format off
inline constexpr auto controlPages = std::to_array<praxle::ControlPage> ({
    {1, "Tollivar", "Main", {"room_size", "room_decay", "hall_size", "hall_decay", "blend", "mix"}},
    {2, "Tollivar", "Room", {"room_size", "room_decay", "room_predelay", "predelay_sync", "diffusion"}},
    {3, "Tollivar", "Hall", {"hall_size", "hall_decay", "hall_predelay", "predelay_sync", "diffusion"}},
    {4, "Tollivar", "Tone", {"lowcut", "bassmult", "bassxover", "treblemult", "treblexover", "room_damp", "hall_damp"}},
    {5, "Tollivar", "Motion and Ducking", {"motion", "motion_rate", "drift", "duck", "duck_threshold", "duck_release"}},
    {6, "Tollivar", "Output", {"width", "output", "freeze", "routing", "clear"}},
});
// clang-format on

/** True when every knob of every page names a row of the parameter table. */
constexpr bool pagesNameTableRowsOnly()
{
    return std::all_of (controlPages.begin(), controlPages.end(),
                        [] (const praxle::ControlPage& page)
                        {
                            return std::all_of (page.parameterIds.begin(), page.parameterIds.end(),
                                                [] (const char* id)
                                                {
                                                    return id == nullptr ||
                                                           std::any_of (parameterTable.begin(),
                                                                        parameterTable.end(),
                                                                        [id] (const ParameterRow& row)
                                                                        { return row.id == id; });
                                                });
                        });
}
static_assert (pagesNameTableRowsOnly(), "a remote control page names a parameter the table does not have");
} // namespace tollivar
