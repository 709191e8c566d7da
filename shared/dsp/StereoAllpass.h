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
        process (&l, &r, &gain, &cosTheta, &sinTheta, 1);
    }

    /** Filters `count` stereo samples in place, sample j with its own gain and rotation, as that many
        single-sample calls would. */
    void process (float* l, float* r, const float* gain, const float* cosTheta, const float* sinTheta,
                  int count) noexcept;

    DelayLine left;
    DelayLine right;
    float delayLeft = 1.0f;  // samples
    float delayRight = 1.0f; // samples

private:
    void resolveTaps() noexcept;
    /** Up to the shorter delay's worth of samples: every read is of a sample pushed before the run. */
    void processRun (float* l, float* r, const float* gain, const float* cosTheta, const float* sinTheta,
                     std::size_t count) noexcept;

    DelayLine::LinearTap tapLeft;
    DelayLine::LinearTap tapRight;
    float tapLeftDelay = -1.0f; // delays the taps were resolved for
    float tapRightDelay = -1.0f;
};

} // namespace praxle::dsp
