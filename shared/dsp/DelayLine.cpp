#include "dsp/DelayLine.h"

#include "dsp/SimdKernels.h"

#include <algorithm>

namespace praxle::dsp
{

namespace
{
constexpr std::size_t minimumRingLength = 64;

/** Copies `count` floats four at a time. The runs are a few dozen samples, which the library's copy, reached
    through a call and a dispatch, takes longer to start on than to move. */
void copyRun (const float* from, std::size_t count, float* to) noexcept
{
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4)
    {
        float four[4];
        __builtin_memcpy (four, from + i, sizeof four);
        __builtin_memcpy (to + i, four, sizeof four);
    }
    for (; i < count; ++i)
        to[i] = from[i];
}
} // namespace

DelayLine::DelayLine()
    : buffer (16 + mirroredSlots, 0.0f)
{
}

void DelayLine::allocate (std::size_t minimumLength)
{
    kernel = FdnReadTable::oldestFirst();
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
        copyRun (x, run, slot);
        if (writeIndex < mirroredSlots)
            copyRun (slot, std::min (run, mirroredSlots - writeIndex), slot + length);
        writeIndex = (writeIndex + run) & mask;
        x += run;
        count -= run;
    }
}

void DelayLine::clear() noexcept
{
    std::fill (buffer.begin(), buffer.end(), 0.0f);
}

float DelayLine::readFdn (double delay) const noexcept
{
    if (kernel == nullptr)
        return 0.0f;

    const double longest = static_cast<double> (mask + 1) - fdnEndMarginSamples;
    double d = delay < longest ? delay : longest;
    if (! (delay >= fdnShortestDelaySamples))
        d = fdnShortestDelaySamples;

    const auto whole = static_cast<std::int64_t> (d);
    const double position = (d - static_cast<double> (whole)) * FdnReadTable::fractionSteps;
    const auto row = static_cast<int> (position);
    const auto t = static_cast<float> (position - row);
    const std::size_t oldest =
        (writeIndex - static_cast<std::size_t> (whole) - fdnOldestTapBeyondDelay) & mask;
    return simdKernels().fdnRead ({buffer.data() + oldest, kernel + row * FdnReadTable::taps, t});
}

} // namespace praxle::dsp
