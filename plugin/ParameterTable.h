#pragma once

#include "dsp/EngineParams.h"
#include "dsp/RoomHallParams.h"

#include <algorithm>
#include <array>
#include <limits>
#include <span>
#include <string_view>

/** Tollivar's controls, one row each, in the host's order: the one place that says what a
    parameter is called, how its knob is tapered, where its value goes in the DSP's records and
    how the development page differs. The layout, the per-block snapshot, the page's table and
    the host contract's test all read it. The frame's "bypass" sits after the first
    rowsBeforeBypass rows. */
namespace tollivar
{
using praxle::dsp::EngineParams;
using praxle::dsp::RoomHallParams;

/** How a control's value maps onto its knob's travel and the host's 0..1 scale. */
enum class Taper
{
    percent,     ///< 0..1 shown as a percentage (x 100, one decimal)
    linear,      ///< min..max, evenly
    skewed,      ///< min..max with the framework's skew, given in the row's shape
    centred,     ///< min..max skewed so the row's shape (a value) sits at the middle of the travel
    logarithmic, ///< min..max, value = min * (max / min)^p: frequencies
    choice,      ///< one of the row's choices, by index
    toggle,      ///< off or on
    trigger,     ///< a momentary switch: on acts once, then it turns itself off
};

/** What the plug-in does itself with a control, besides the DSP's records. */
struct EffectSwitches
{
    /** The pre-delay controls pick note values of the host's tempo instead of milliseconds. */
    bool preDelaySync = false;
    /** Pressed: clear both networks' tails. */
    bool clear = false;
};

/** Where a control's value goes in the DSP's records: a field of the room's and the hall's
    engine records (one or both), or a field of the pair's own record. Switches and choices
    arrive as on when their value is above one half (a choice's second entry). */
struct Destination
{
    float EngineParams::*engineValue = nullptr;
    bool EngineParams::*engineSwitch = nullptr;
    bool room = false;
    bool hall = false;
    float RoomHallParams::*pairValue = nullptr;
    bool RoomHallParams::*pairSwitch = nullptr;
    bool EffectSwitches::*effectSwitch = nullptr;
};

constexpr Destination roomField (float EngineParams::*field)
{
    return {.engineValue = field, .room = true};
}
constexpr Destination hallField (float EngineParams::*field)
{
    return {.engineValue = field, .hall = true};
}
constexpr Destination sharedField (float EngineParams::*field)
{
    return {.engineValue = field, .room = true, .hall = true};
}
constexpr Destination sharedSwitch (bool EngineParams::*field)
{
    return {.engineSwitch = field, .room = true, .hall = true};
}
constexpr Destination pairField (float RoomHallParams::*field)
{
    return {.pairValue = field};
}
constexpr Destination pairSwitch (bool RoomHallParams::*field)
{
    return {.pairSwitch = field};
}
constexpr Destination effectSwitch (bool EffectSwitches::*field)
{
    return {.effectSwitch = field};
}

/** A value the development page uses in place of the processor's: none. */
inline constexpr float samePageValue = std::numeric_limits<float>::quiet_NaN();

/** One control. */
struct ParameterRow
{
    std::string_view id;
    std::string_view name;
    Taper taper;
    float min = 0.0f;
    float max = 1.0f;
    /** The skew of a skewed row, the value at the middle of the travel of a centred one. */
    float shape = 1.0f;
    float defaultValue = 0.0f;
    /** The unit hosts show beside the value's text. */
    std::string_view unit;
    /** Decimals of the value's text; 0 selects the framework's general format. */
    int decimals = 0;
    Destination destination;
    /** A choice's entries, in index order. */
    std::span<const std::string_view> choices = {};
    /** The development page's default where it differs from the processor's: a round number
        that is easier to read in the page's code and tests. */
    float pageDefault = samePageValue;
};

inline constexpr auto routingChoices = std::to_array<std::string_view> ({"Parallel", "Series"});

// Decays are long-tailed: a skew of 0.4 gives the short decays most of the knob's travel. The two
// decay defaults, 1.12704945 and 4.22687626 s, are to within 2 parts per million what the decay
// model predicts at 707 Hz (the middle of the 500 Hz - 1 kHz band the Decay control sets) at 48 kHz
// for an engine that asks for the page's round 1.2 and 4.5 s with its loops set to exactly that
// instead of solved for the band. Hosts and saved sessions carry them as stored (the host
// contract), so they stay single-precision literals rather than the model's output.
// clang-format off
inline constexpr auto parameterTable = std::to_array<ParameterRow> ({
    {"room_size", "Room Size", Taper::percent, 0.0f, 1.0f, 1.0f, 0.3f, "%", 1, roomField (&EngineParams::size)},
    {"room_decay", "Room Decay", Taper::skewed, 0.2f, 20.0f, 0.4f, 1.12704945f, "s", 2, roomField (&EngineParams::decay), {}, 1.2f},
    {"room_damp", "Room Damping", Taper::percent, 0.0f, 1.0f, 1.0f, 0.5f, "%", 1, roomField (&EngineParams::damp)},
    {"room_predelay", "Room Pre-Delay", Taper::skewed, 0.0f, 250.0f, 0.5f, 5.0f, "ms", 1, roomField (&EngineParams::preDelay)},
    {"hall_size", "Hall Size", Taper::percent, 0.0f, 1.0f, 1.0f, 0.75f, "%", 1, hallField (&EngineParams::size)},
    {"hall_decay", "Hall Decay", Taper::skewed, 0.2f, 20.0f, 0.4f, 4.22687626f, "s", 2, hallField (&EngineParams::decay), {}, 4.5f},
    {"hall_damp", "Hall Damping", Taper::percent, 0.0f, 1.0f, 1.0f, 0.5f, "%", 1, hallField (&EngineParams::damp)},
    {"hall_predelay", "Hall Pre-Delay", Taper::skewed, 0.0f, 250.0f, 0.5f, 30.0f, "ms", 1, hallField (&EngineParams::preDelay)},
    {"blend", "Room/Hall Blend", Taper::percent, 0.0f, 1.0f, 1.0f, 0.5f, "%", 1, pairField (&RoomHallParams::blend)},
    {"routing", "Routing", Taper::choice, 0.0f, 1.0f, 1.0f, 0.0f, "", 0, pairSwitch (&RoomHallParams::series), routingChoices},
    {"diffusion", "Diffusion", Taper::percent, 0.0f, 1.0f, 1.0f, 0.7f, "%", 1, sharedField (&EngineParams::diffusion)},
    {"motion", "Motion", Taper::percent, 0.0f, 1.0f, 1.0f, 0.3f, "%", 1, sharedField (&EngineParams::motion)},
    {"lowcut", "Tail Low Cut", Taper::percent, 0.0f, 1.0f, 1.0f, 0.1f, "%", 1, sharedField (&EngineParams::lowCut)},
    {"bassmult", "Bass Multiply", Taper::linear, 0.25f, 4.0f, 1.0f, 1.3f, "x", 2, sharedField (&EngineParams::bassMult)},
    {"treblemult", "Treble Multiply", Taper::linear, 0.1f, 2.0f, 1.0f, 0.5f, "x", 2, sharedField (&EngineParams::trebleMult)},
    {"bassxover", "Bass Crossover", Taper::logarithmic, 80.0f, 1200.0f, 1.0f, 400.0f, "Hz", 0, sharedField (&EngineParams::bassXover)},
    {"treblexover", "Treble Crossover", Taper::logarithmic, 1000.0f, 12000.0f, 1.0f, 3500.0f, "Hz", 0, sharedField (&EngineParams::trebleXover)},
    {"width", "Width", Taper::percent, 0.0f, 1.0f, 1.0f, 1.0f, "%", 1, pairField (&RoomHallParams::width)},
    {"mix", "Mix", Taper::percent, 0.0f, 1.0f, 1.0f, 0.3f, "%", 1, pairField (&RoomHallParams::mix)},
    {"output", "Output", Taper::linear, -24.0f, 12.0f, 1.0f, 0.0f, "dB", 1, pairField (&RoomHallParams::outputDb)},
    {"motion_rate", "Motion Rate", Taper::centred, 0.25f, 4.0f, 1.0f, 1.0f, "x", 2, sharedField (&EngineParams::motionRate)},
    {"drift", "Pitch Drift", Taper::centred, 0.5f, 20.0f, 4.0f, 4.0f, "cents", 1, sharedField (&EngineParams::drift)},
    {"duck", "Duck", Taper::percent, 0.0f, 1.0f, 1.0f, 0.0f, "%", 1, pairField (&RoomHallParams::duck)},
    {"duck_threshold", "Duck Threshold", Taper::linear, -60.0f, 0.0f, 1.0f, -30.0f, "dB", 1, pairField (&RoomHallParams::duckThresholdDb)},
    {"duck_release", "Duck Release", Taper::centred, 20.0f, 2000.0f, 300.0f, 300.0f, "ms", 0, pairField (&RoomHallParams::duckReleaseMs)},
    {"freeze", "Freeze", Taper::toggle, 0.0f, 1.0f, 1.0f, 0.0f, "", 0, sharedSwitch (&EngineParams::freeze)},
    // The frame's "bypass" comes here.
    {"predelay_sync", "Pre-Delay Sync", Taper::toggle, 0.0f, 1.0f, 1.0f, 0.0f, "", 0, effectSwitch (&EffectSwitches::preDelaySync)},
    {"clear", "Clear", Taper::trigger, 0.0f, 1.0f, 1.0f, 0.0f, "", 0, effectSwitch (&EffectSwitches::clear)},
});
// clang-format on

/** The rows hosts knew before "bypass" was placed after them. Rows added since come after it, so
    that a host which numbers the parameters (a port index, an automation lane saved by index)
    finds every earlier one, "bypass" included, where it was. */
inline constexpr std::size_t rowsBeforeBypass = 26;
static_assert (parameterTable[rowsBeforeBypass - 1].id == "freeze");

/** The host's index of the parameter the row at rowIndex makes: the rows after "bypass" sit one
    further on. */
constexpr std::size_t parameterIndexOfRow (std::size_t rowIndex)
{
    return rowIndex < rowsBeforeBypass ? rowIndex : rowIndex + 1;
}

/** The index of the row called id; the table must hold it. */
consteval std::size_t rowIndex (std::string_view id)
{
    for (std::size_t i = 0; i < parameterTable.size(); ++i)
        if (parameterTable[i].id == id)
            return i;
    throw "no such row";
}

/** Whether the row's value moves over a range rather than stepping between choices. */
constexpr bool isContinuous (const ParameterRow& row)
{
    return row.taper != Taper::choice && row.taper != Taper::toggle && row.taper != Taper::trigger;
}

/** Whether the row's value changes the decay the decay model predicts: the loop filters'
    controls, and the size, whose delays the filters are designed for. */
constexpr bool movesDecay (const ParameterRow& row)
{
    const auto field = row.destination.engineValue;
    return field != nullptr &&
           (field == &EngineParams::size ||
            std::find (praxle::dsp::decayControls.begin(), praxle::dsp::decayControls.end(), field) !=
                praxle::dsp::decayControls.end());
}

/** Writes a control's value where its row's destination says. */
constexpr void applyControl (const Destination& to, float value, RoomHallParams& controls,
                             EffectSwitches& switches)
{
    const auto on = value > 0.5f;
    for (auto* engine : {to.room ? &controls.room : nullptr, to.hall ? &controls.hall : nullptr})
    {
        if (engine == nullptr)
            continue;
        if (to.engineValue != nullptr)
            engine->*to.engineValue = value;
        if (to.engineSwitch != nullptr)
            engine->*to.engineSwitch = on;
    }
    if (to.pairValue != nullptr)
        controls.*to.pairValue = value;
    if (to.pairSwitch != nullptr)
        controls.*to.pairSwitch = on;
    if (to.effectSwitch != nullptr)
        switches.*to.effectSwitch = on;
}
} // namespace tollivar
