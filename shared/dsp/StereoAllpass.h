#pragma once

#include "dsp/DelayLine.h"
#include "dsp/DspMath.h"

#include <algorithm>

namespace praxle::dsp
{

/** One stereo stage of the input diffuser: an allpass per channel whose delayed signals are rotated
    between the channels. The rotation is orthogonal, so the stage stays lossless. */
class StereoAllpass
{
public:
    /** Allocates the two lines and sets the delays, in samples. Allocates. */
    void prepare (unsigned leftDelaySamples, unsigned rightDelaySamples);

    /** Zeroes both lines. */
    void clear() noexcept;

    /** Filters one stereo sample in place; `gain` is the allpass coefficient (-1..1), cosTheta and sinTheta
        the rotation between the channels' delayed signals. */
    void process (float& l, float& r, float gain, float cosTheta, float sinTheta) noexcept
    {
        process (&l, &r, &gain, &cosTheta, &sinTheta, 1);
    }

    /** Filters `count` stereo samples in place, sample j with its own gain and rotation, as that many
        single-sample calls would. */
    void process (float* l, float* r, const float* gain, const float* cosTheta, const float* sinTheta,
                  int count) noexcept
    {
        // The delays rarely change: their reads are resolved once and kept until they do.
        if (! exactlyEqual (delayLeft, tapLeftDelay) || ! exactlyEqual (delayRight, tapRightDelay))
            resolveTaps();
        const std::size_t longestRun =
            std::min ({tapLeft.whole, tapRight.whole, DelayLine::longestLinearRun});
        for (std::size_t done = 0, total = static_cast<std::size_t> (count); done < total;)
        {
            const std::size_t run = std::min (total - done, longestRun);
            processRun (l + done, r + done, gain + done, cosTheta + done, sinTheta + done, run);
            done += run;
        }
    }

    DelayLine left;
    DelayLine right;
    float delayLeft = 1.0f;  // samples
    float delayRight = 1.0f; // samples

private:
    void resolveTaps() noexcept;
    /** Up to the shorter delay's worth of samples: every read is of a sample pushed before the run. */
    void processRun (float* l, float* r, const float* gain, const float* cosTheta, const float* sinTheta,
                     std::size_t count) noexcept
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

    DelayLine::LinearTap tapLeft;
    DelayLine::LinearTap tapRight;
    float tapLeftDelay = -1.0f; // delays the taps were resolved for
    float tapRightDelay = -1.0f;
};

} // namespace praxle::dsp
