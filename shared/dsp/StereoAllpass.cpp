#include "dsp/StereoAllpass.h"

#include <algorithm>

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

void StereoAllpass::process (float* l, float* r, const float* gain, const float* cosTheta,
                             const float* sinTheta, int count) noexcept
{
    // The delays rarely change: their reads are resolved once and kept until they do.
    if (delayLeft != tapLeftDelay || delayRight != tapRightDelay)
        resolveTaps();
    const std::size_t longestRun = std::min ({tapLeft.whole, tapRight.whole, DelayLine::longestLinearRun});
    for (std::size_t done = 0, total = static_cast<std::size_t> (count); done < total;)
    {
        const std::size_t run = std::min (total - done, longestRun);
        processRun (l + done, r + done, gain + done, cosTheta + done, sinTheta + done, run);
        done += run;
    }
}

void StereoAllpass::processRun (float* l, float* r, const float* gain, const float* cosTheta,
                                const float* sinTheta, std::size_t count) noexcept
{
    float vL[DelayLine::longestLinearRun], vR[DelayLine::longestLinearRun];
    left.readLinearRun (tapLeft, vL, count);
    right.readLinearRun (tapRight, vR, count);
    float intoLeft[DelayLine::longestLinearRun], intoRight[DelayLine::longestLinearRun];
    for (std::size_t j = 0; j < count; ++j)
    {
        const float uL = cosTheta[j] * vL[j] + sinTheta[j] * vR[j];
        const float uR = cosTheta[j] * vR[j] - sinTheta[j] * vL[j];
        const float yL = uL - gain[j] * l[j];
        const float yR = uR - gain[j] * r[j];
        intoLeft[j] = l[j] + gain[j] * yL;
        intoRight[j] = r[j] + gain[j] * yR;
        l[j] = yL;
        r[j] = yR;
    }
    left.pushBlock (intoLeft, count);
    right.pushBlock (intoRight, count);
}

void StereoAllpass::clear() noexcept
{
    left.clear();
    right.clear();
}

} // namespace praxle::dsp
