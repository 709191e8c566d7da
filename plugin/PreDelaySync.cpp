#include "PreDelaySync.h"

#include <algorithm>
#include <cmath>

namespace tollivar
{
namespace
{
/** The position of a control value on the knob's travel, 0..1, as the framework's skewed range
    maps it. */
double travelOf (float controlValue)
{
    const auto proportion = std::clamp ((static_cast<double> (controlValue) - preDelayRow.min) /
                                            (preDelayRow.max - preDelayRow.min),
                                        0.0, 1.0);
    return std::pow (proportion, static_cast<double> (preDelayRow.shape));
}

constexpr double longestPreDelayMs = praxle::dsp::longestPreDelaySeconds * 1000.0;
} // namespace

std::size_t noteIndexAt (float controlValue) noexcept
{
    const auto share = static_cast<std::size_t> (travelOf (controlValue) * preDelayNotes.size());
    return std::min (share, preDelayNotes.size() - 1);
}

float controlValueOf (std::size_t noteIndex) noexcept
{
    const auto travel = (static_cast<double> (std::min (noteIndex, preDelayNotes.size() - 1)) + 0.5) /
                        static_cast<double> (preDelayNotes.size());
    const auto proportion = std::pow (travel, 1.0 / static_cast<double> (preDelayRow.shape));
    return static_cast<float> (preDelayRow.min + proportion * (preDelayRow.max - preDelayRow.min));
}

double usableTempo (double bpm) noexcept
{
    return std::isfinite (bpm) && bpm > 0.0 ? bpm : tempoWithoutHost;
}

double noteMilliseconds (std::size_t noteIndex, double bpm) noexcept
{
    return preDelayNotes[std::min (noteIndex, preDelayNotes.size() - 1)].beats * 60000.0 / usableTempo (bpm);
}

float syncedPreDelayMs (float controlValue, double bpm) noexcept
{
    return static_cast<float> (
        std::min (noteMilliseconds (noteIndexAt (controlValue), bpm), longestPreDelayMs));
}

void syncPreDelays (RoomHallParams& controls, double bpm) noexcept
{
    for (auto* engine : {&controls.room, &controls.hall})
        engine->preDelay = syncedPreDelayMs (engine->preDelay, bpm);
}
} // namespace tollivar
