/*
 * Keeps recent samples in a ring whose first slots are repeated past its end, so a multi-tap read
 * is one contiguous run. allocate() must come first, since it sets the size, the wrap mask and the
 * read table. Block writes and single pushes advance the same write index and keep the repeated
 * slots in step, which readFdn() depends on when it hands a bare pointer to the kernel.
 */
#include "dsp/DelayLine.h"

#include "dsp/KernelSet.h"

#include <algorithm>

namespace praxle::dsp
{

namespace
{
constexpr std::size_t minimumRingLength = 64;
} // namespace

DelayLine::DelayLine()
    : buffer (16 + mirroredSlots, 0.0f)
{
}

void DelayLine::allocate (std::size_t minimumLength)
{
    readTable = FdnReadTable::oldestFirst();
    std::size_t size = minimumRingLength;
    while (size < minimumLength)
        size *= 2;
    buffer.assign (size + mirroredSlots, 0.0f);
    mask = size - 1;
    writeIndex = 0;
}

void DelayLine::pushRun (const float* x, std::size_t count) noexcept
{
    const std::size_t length = mask + 1;
    while (count > 0)
    {
        const std::size_t run = std::min (count, length - writeIndex);
        float* slot = buffer.data() + writeIndex;
        std::copy_n (x, run, slot);
        // Only the part of the run inside the mirrored slots is repeated: in a 64-slot ring, a run
        // of 20 from slot 40 copies slots 40 to 46 to 104 to 110.
        if (writeIndex < mirroredSlots)
            std::copy (slot, buffer.data() + std::min (writeIndex + run, mirroredSlots), slot + length);
        writeIndex = (writeIndex + run) & mask;
        x += run;
        count -= run;
    }
}

void DelayLine::clear() noexcept
{
    // The fill covers the mirrored slots too, so no old sample survives past the end.
    std::fill (buffer.begin(), buffer.end(), 0.0f);
}

float DelayLine::readFdn (double delay) const noexcept
{
    if (readTable == nullptr)
        return 0.0f;

    const double longest = static_cast<double> (mask + 1) - fdnEndMarginSamples;
    double d = delay < longest ? delay : longest;
    if (! (delay >= fdnShortestDelaySamples))
        d = fdnShortestDelaySamples;

    const auto whole = static_cast<std::int64_t> (d);
    const double position = (d - static_cast<double> (whole)) * FdnReadTable::fractionSteps;
    const auto row = static_cast<int> (position);
    const auto t = static_cast<float> (position - row);
    // The unsigned subtraction may wrap below zero; the mask brings it back because the length is
    // a power of two. A delay of 100.25 starts 124 slots behind the write position and uses row
    // 128 with t at 0.
    const std::size_t oldest =
        (writeIndex - static_cast<std::size_t> (whole) - fdnOldestTapBeyondDelay) & mask;
    return fastestKernelSet().fdnRead ({buffer.data() + oldest, readTable + row * FdnReadTable::taps, t});
}

} // namespace praxle::dsp
