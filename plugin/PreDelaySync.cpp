/*
 * Turns a pre-delay control's position into a note length: the value is mapped back to its 0 to 1
 * travel, the travel picks a note, and the note's beats become milliseconds at the host's tempo.
 */
#include "PreDelaySync.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>

namespace tollivar
{
namespace
{
/** The pre-delay knob's travel, as its parameter's skewed range maps it, in double precision. */
const juce::NormalisableRange<double> travel (preDelayRow.min, preDelayRow.max, 0.0, preDelayRow.shape);

constexpr double longestPreDelayMs = praxle::dsp::longestPreDelaySeconds * 1000.0;
} // namespace

std::size_t noteIndexAt (float controlValue) noexcept
{
    // With ten notes, a travel of 0.47 gives 4.7, which truncates to index 4, "1/16".
    const auto share = static_cast<std::size_t> (travel.convertTo0to1 (controlValue) *
                                                 static_cast<double> (preDelayNotes.size()));
    // Full travel gives 10, one past the end, and falls back to the last note.
    return std::min (share, preDelayNotes.size() - 1);
}

float controlValueOf (std::size_t noteIndex) noexcept
{
    const auto middle = (static_cast<double> (std::min (noteIndex, preDelayNotes.size() - 1)) + 0.5) /
                        static_cast<double> (preDelayNotes.size());
    return static_cast<float> (travel.convertFrom0to1 (middle));
}

double usableTempo (double bpm) noexcept
{
    return std::isfinite (bpm) && bpm > 0.0 ? bpm : tempoWithoutHost;
}

double noteMilliseconds (std::size_t noteIndex, double bpm) noexcept
{
    // "1/16" at 120 bpm: 0.25 * 60000 / 120 = 125 ms.
    return preDelayNotes[std::min (noteIndex, preDelayNotes.size() - 1)].beats * 60000.0 / usableTempo (bpm);
}

float syncedPreDelayMs (float controlValue, double bpm) noexcept
{
    return static_cast<float> (
        std::min (noteMilliseconds (noteIndexAt (controlValue), bpm), longestPreDelayMs));
}

void syncPreDelays (RoomHallParams& controls, double bpm) noexcept
{
    // The position is overwritten by its result, so this must run once per set of control values.
    for (auto* engine : {&controls.room, &controls.hall})
        engine->preDelay = syncedPreDelayMs (engine->preDelay, bpm);
}
} // namespace tollivar
