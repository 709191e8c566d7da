#pragma once

#include "dsp/FdnReadTable.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace praxle::dsp
{

/** A power-of-two ring of samples. Delay is counted in pushes: a read made before a push delays by
    exactly `delay` samples; a read made after it treats the sample just pushed as delay 1. */
class DelayLine
{
public:
    /** A 16-sample line of zeros with no read table; usable only after allocate(). */
    DelayLine();

    /** Makes the ring the smallest power of two of at least 64 and `minimumLength` samples, zeroed.
     * Allocates. */
    void allocate (std::size_t minimumLength);

    /** Stores one sample. */
    void push (float x) noexcept
    {
        buffer[writeIndex] = x;
        // The first slots are mirrored past the end, so a band-limited read never wraps.
        if (writeIndex < mirroredSlots)
            buffer[writeIndex + mask + 1] = x;
        writeIndex = (writeIndex + 1) & mask;
    }

    /** Stores `count` samples in order, as that many push() calls would. */
    void pushBlock (const float* x, std::size_t count) noexcept
    {
        if (count == 1)
            push (*x);
        else
            pushRun (x, count);
    }

    /** Zeroes every sample, keeping the write position. */
    void clear() noexcept;

    /** A linear read resolved for one delay: the whole samples and the fraction between them. */
    struct LinearTap
    {
        std::size_t whole = 1;
        float frac = 0.0f;
    };

    /** Resolves a linear read at `delay` samples, held within 1 ... length - 2, for repeated reads. */
    LinearTap linearTap (float delay) const noexcept
    {
        // d lies within 1 ... length - 2, so signed conversions serve; they compile to single instructions.
        const auto longest = static_cast<float> (static_cast<std::int64_t> (mask) - 1);
        float d = delay < longest ? delay : longest;
        if (! (delay >= 1.0f))
            d = 1.0f;
        const auto whole = static_cast<std::int64_t> (d);
        return {static_cast<std::size_t> (whole), d - static_cast<float> (whole)};
    }

    /** Linear-interpolated read at a resolved delay, as it would be after `pending` more pushes whose
        samples it does not reach. */
    float readLinear (LinearTap tap, std::size_t pending = 0) const noexcept
    {
        const std::size_t newer = writeIndex + pending - tap.whole;
        const float a = buffer[newer & mask];
        const float b = buffer[(newer - 1) & mask];
        return a + tap.frac * (b - a);
    }

    /** Longest run of readLinearRun(). */
    static constexpr std::size_t longestLinearRun = 32;

    /** The linear reads at a resolved delay for `count` consecutive samples whose pushes are still due:
        out[j] is readLinear (tap, j). `count` must not exceed tap.whole (so no read reaches a pending
        push) nor longestLinearRun. */
    void readLinearRun (LinearTap tap, float* out, std::size_t count) const noexcept
    {
        // Oldest first; the mirrored slots past the end keep the run contiguous.
        const float* older = buffer.data() + ((writeIndex - tap.whole - 1) & mask);
        for (std::size_t j = 0; j < count; ++j)
            out[j] = older[j + 1] + tap.frac * (older[j] - older[j + 1]);
    }

    /** Linear-interpolated read at `delay` samples, held within 1 ... length - 2. */
    float readLinear (float delay) const noexcept { return readLinear (linearTap (delay)); }

    /** Band-limited windowed-sinc read of fdnReadTaps taps at `delay` samples, held within
        fdnShortestDelaySamples ... length - fdnEndMarginSamples.
        A line that was never allocated reads silence. */
    float readFdn (double delay) const noexcept;

    /** Ring length in samples. */
    std::size_t length() const noexcept { return mask + 1; }

    /** First slot of the ring, followed by the mirrored slots; stable until the next allocate(). */
    const float* data() const noexcept { return buffer.data(); }

    /** Slot that the next push writes. */
    std::size_t writePosition() const noexcept { return writeIndex; }

    /** A band-limited read takes fdnReadTaps consecutive slots from its oldest tap on; the first this many
       slots are repeated past the end of the ring, so every read is one contiguous run. */
    static constexpr std::size_t mirroredSlots = FdnReadTable::taps - 1;
    static_assert (longestLinearRun < mirroredSlots, "a run of linear reads never wraps");

private:
    void pushRun (const float* x, std::size_t count) noexcept;

    const float* readTable = nullptr; // row 0 of the oldest-first read table; null until allocate()
    std::vector<float> buffer;
    std::size_t writeIndex = 0;
    std::size_t mask = 15;
};

} // namespace praxle::dsp
