#include "dsp/StereoAllpass.h"

namespace praxle::dsp
{

namespace
{
// Room for the linear read's second sample and the ring's write slot.
constexpr unsigned lineGuard = 3;
} // namespace

void StereoAllpass::prepare (unsigned leftDelaySamples, unsigned rightDelaySamples)
{
    left.allocate (leftDelaySamples + lineGuard);
    right.allocate (rightDelaySamples + lineGuard);
    delayLeft = static_cast<float> (leftDelaySamples);
    delayRight = static_cast<float> (rightDelaySamples);
    resolveTaps(); // the ring lengths changed, so the held range did too
}

void StereoAllpass::resolveTaps() noexcept
{
    tapLeft = left.linearTap (delayLeft);
    tapRight = right.linearTap (delayRight);
    tapLeftDelay = delayLeft;
    tapRightDelay = delayRight;
}

void StereoAllpass::clear() noexcept
{
    left.clear();
    right.clear();
}

} // namespace praxle::dsp
