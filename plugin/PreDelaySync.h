#pragma once

#include "ParameterTable.h"

#include <array>
#include <cstddef>
#include <string_view>

/** Pre-delay in note values: while "Pre-Delay Sync" is on, each network's pre-delay control picks
    one of the note values below (its travel divided evenly among them, in order) and the
    milliseconds follow the host's tempo. */
namespace tollivar
{
/** A note value and its length in quarter notes (beats). */
struct NoteValue
{
    std::string_view name;
    double beats;
};

// clang-format off
inline constexpr auto preDelayNotes = std::to_array<NoteValue> ({
    {"1/64", 1.0 / 16.0}, {"1/32T", 1.0 / 12.0}, {"1/32", 1.0 / 8.0}, {"1/16T", 1.0 / 6.0}, {"1/16", 1.0 / 4.0},
    {"1/16D", 3.0 / 8.0}, {"1/8T", 1.0 / 3.0}, {"1/8", 1.0 / 2.0}, {"1/8D", 3.0 / 4.0}, {"1/4", 1.0},
});
// clang-format on

/** The tempo counted with when the host gives none. */
inline constexpr double tempoWithoutHost = 120.0;

/** The row of a pre-delay control: its range decides where on the travel a value sits. */
inline constexpr const ParameterRow& preDelayRow = parameterTable[rowIndex ("room_predelay")];
static_assert (parameterTable[rowIndex ("hall_predelay")].max == preDelayRow.max &&
                   parameterTable[rowIndex ("hall_predelay")].shape == preDelayRow.shape,
               "both pre-delay controls share one travel");

/** The note value a pre-delay control's value (in its own units, milliseconds) picks. */
std::size_t noteIndexAt (float controlValue) noexcept;

/** The control value in the middle of a note value's share of the travel: what typing the note's
    name sets. */
float controlValueOf (std::size_t noteIndex) noexcept;

/** The host's tempo if it is one to count with, else tempoWithoutHost. */
double usableTempo (double bpm) noexcept;

/** The length of a note value at bpm, in milliseconds, before any clamp. */
double noteMilliseconds (std::size_t noteIndex, double bpm) noexcept;

/** The pre-delay a control's value gives while synced: its note value's length at bpm, clamped to
    what the pre-delay line holds. */
float syncedPreDelayMs (float controlValue, double bpm) noexcept;

/** Replaces both networks' pre-delay control values by their synced milliseconds at bpm. */
void syncPreDelays (RoomHallParams& controls, double bpm) noexcept;
} // namespace tollivar
