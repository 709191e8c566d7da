#pragma once

#include "dsp/DelayLine.h"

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
        // The delays rarely change: their reads are resolved once and kept until they do.
        if (delayLeft != tapLeftDelay || delayRight != tapRightDelay)
            resolveTaps();
        const float vL = left.readLinear (tapLeft);
        const float vR = right.readLinear (tapRight);
        const float uL = cosTheta * vL + sinTheta * vR;
        const float uR = cosTheta * vR - sinTheta * vL;
        const float yL = uL - gain * l;
        const float yR = uR - gain * r;
        left.push (l + gain * yL);
        right.push (r + gain * yR);
        l = yL;
        r = yR;
    }

    DelayLine left;
    DelayLine right;
    float delayLeft = 1.0f;  // samples
    float delayRight = 1.0f; // samples

private:
    void resolveTaps() noexcept;

    DelayLine::LinearTap tapLeft;
    DelayLine::LinearTap tapRight;
    float tapLeftDelay = -1.0f; // delays the taps were resolved for
    float tapRightDelay = -1.0f;
};

} // namespace praxle::dsp
