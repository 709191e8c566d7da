#pragma once

#include "dsp/FdnReadTable.h"
#include "dsp/SimdKernels.h"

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
    /** A 16-sample line of zeros with no read kernel; usable only after allocate(). */
    DelayLine ();

    /** Makes the ring the smallest power of two of at least 64 and `minimumLength` samples, zeroed.
     * Allocates. */
    void allocate (std::size_t minimumLength);

    /** Stores one sample. */
    void push (float x) noexcept
    {
        buffer[writeIndex] = x;
        writeIndex = (writeIndex + 1) & mask;
    }

    /** Zeroes every sample, keeping the write position. */
    void clear () noexcept;

    /** Linear-interpolated read at `delay` samples, held within 1 ... length - 2. */
    float readLinear (float delay) const noexcept
    {
        float d = delay < static_cast<float> (mask - 1) ? delay : static_cast<float> (mask - 1);
        if (!(delay >= 1.0f))
            d = 1.0f;
        const auto whole = static_cast<std::size_t> (d);
        const float frac = d - static_cast<float> (whole);
        const float a = buffer[(writeIndex - whole) & mask];
        const float b = buffer[(writeIndex - whole - 1) & mask];
        return a + frac * (b - a);
    }

    /** Band-limited 48-tap windowed-sinc read at `delay` samples, held within 24 ... length - 25.
        A line that was never allocated reads silence. */
    float readFdn (double delay) const noexcept;

    /** Resolves a band-limited read for a kernel: clamps the delay, picks the kernel rows and points at
        the 48 samples, copying them into `scratch` (48 floats) when they wrap around the ring. */
    FdnTapSet locateFdn (double delay, float* scratch) const noexcept
    {
        // The 48 taps reach 23 samples newer and 24 older than the integer delay.
        constexpr double shortest = 24.0;
        const double longest = static_cast<double> (mask + 1) - 25.0;
        double d = delay < longest ? delay : longest;
        if (!(delay >= shortest))
            d = shortest;

        const auto whole = static_cast<std::int64_t> (d);
        const double position = (d - static_cast<double> (whole)) * FdnReadTable::fractionSteps;
        const auto row = static_cast<int> (position);
        const auto t = static_cast<float> (position - row);

        const std::size_t oldest = (writeIndex - static_cast<std::size_t> (whole) - 24) & mask;
        if (oldest + FdnReadTable::taps <= mask + 1)
            return {buffer.data () + oldest, kernel + row * FdnReadTable::taps, t};
        gatherWrapped (oldest, scratch);
        return {scratch, kernel + row * FdnReadTable::taps, t};
    }

    /** Ring length in samples. */
    std::size_t length () const noexcept { return mask + 1; }

private:
    void gatherWrapped (std::size_t oldest, float* scratch) const noexcept;

    const float* kernel = nullptr;
    std::vector<float> buffer;
    std::size_t writeIndex = 0;
    std::size_t mask = 15;
};

} // namespace praxle::dsp
