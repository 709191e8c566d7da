#include "dsp/DelayLine.h"

#include <algorithm>

namespace praxle::dsp
{

namespace
{
constexpr std::size_t minimumRingLength = 64;
} // namespace

DelayLine::DelayLine ()
    : buffer (16, 0.0f)
{
}

void DelayLine::allocate (std::size_t minimumLength)
{
    kernel = FdnReadTable::get ();
    std::size_t size = minimumRingLength;
    while (size < minimumLength)
        size *= 2;
    buffer.assign (size, 0.0f);
    mask = size - 1;
    writeIndex = 0;
}

void DelayLine::clear () noexcept
{
    std::fill (buffer.begin (), buffer.end (), 0.0f);
}

void DelayLine::gatherWrapped (std::size_t oldest, float* scratch) const noexcept
{
    for (std::size_t j = 0; j < static_cast<std::size_t> (FdnReadTable::taps); ++j)
        scratch[j] = buffer[(oldest + j) & mask];
}

float DelayLine::readFdn (double delay) const noexcept
{
    if (kernel == nullptr)
        return 0.0f;
    float scratch[FdnReadTable::taps];
    return simdKernels ().fdnRead (locateFdn (delay, scratch));
}

} // namespace praxle::dsp
