/*
 * Turns a modulation window in absolute frames into events for single blocks, and measures how far
 * a modulated render departs from a plain one. A test calls add for each block as it renders, then
 * hands both finished renders and the same window to compare. Neither function keeps anything
 * between calls.
 */
#include "Modulation.h"

#include <algorithm>
#include <cmath>

namespace praxle::clapHost
{
void ModulationWindow::add (std::size_t blockStart, std::uint32_t frames, InputEvents& events) const
{
    const auto blockEnd = blockStart + frames;
    // Each edge falls in one block at most, as the range is half-open: with blocks of 256, frame
    // 12000 goes to the block at 11776, at offset 224.
    for (const auto& [at, value] : {std::pair (start, amount), std::pair (end, 0.0)})
        if (const auto frame = static_cast<std::size_t> (at); frame >= blockStart && frame < blockEnd)
            events.addModulation (static_cast<std::uint32_t> (frame - blockStart), id, value);
}

ModulationFigures compare (const Stereo& modulated, const Stereo& plain, const ModulationWindow& window,
                           double sampleRate)
{
    ModulationFigures figures;
    const auto start = static_cast<std::size_t> (window.start);
    const auto end = std::min (static_cast<std::size_t> (window.end), plain.frames());
    double sum = 0.0;
    for (auto i = start; i < end; ++i)
        for (const auto channel : {&Stereo::left, &Stereo::right})
            sum += std::pow ((modulated.*channel)[i] - (plain.*channel)[i], 2.0);
    // Each frame adds two squares, one per channel; an empty window gives 0 rather than 0 / 0.
    figures.rmsDifferenceDuring =
        end > start ? std::sqrt (sum / (2.0 * static_cast<double> (end - start))) : 0.0;
    const auto halfSecond = static_cast<std::size_t> (sampleRate / 2);
    // The min keeps the unsigned subtraction from wrapping on a render shorter than half a second.
    const auto lastHalfSecond = plain.frames() - std::min (plain.frames(), halfSecond);
    for (auto i = end + halfSecond; i < plain.frames(); ++i)
        for (const auto channel : {&Stereo::left, &Stereo::right})
        {
            const auto difference = std::abs ((modulated.*channel)[i] - (plain.*channel)[i]);
            figures.maxDifferenceAfter = std::max (figures.maxDifferenceAfter, difference);
            if (i >= lastHalfSecond)
                figures.maxDifferenceAtEnd = std::max (figures.maxDifferenceAtEnd, difference);
        }
    return figures;
}
} // namespace praxle::clapHost
