#pragma once

#include "Render.h"

namespace praxle::clapHost
{
/** A modulation of one parameter held over a stretch of a render: the amount from frame start
    on, back at 0 from frame end on. */
struct ModulationWindow
{
    clap_id id;
    double amount;
    double start, end;

    /** Adds the window's events that fall in the block of frames at blockStart. */
    void add (std::size_t blockStart, std::uint32_t frames, InputEvents& events) const;
};

/** How a modulated render differs from an unmodulated one. */
struct ModulationFigures
{
    /** RMS of the difference while the modulation is on. */
    double rmsDifferenceDuring = 0.0;
    /** The largest difference from half a second after the modulation ends. */
    float maxDifferenceAfter = 0.0f;
    /** The largest difference in the render's last half second. */
    float maxDifferenceAtEnd = 0.0f;
};

ModulationFigures compare (const Stereo& modulated, const Stereo& plain, const ModulationWindow& window,
                           double sampleRate);
} // namespace praxle::clapHost
