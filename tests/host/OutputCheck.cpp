/*
 * Gathers running statistics frame by frame, carrying the previous frame and the sample count
 * between calls, so the results do not depend on where blocks are cut.
 */
#include "OutputCheck.h"

#include <cmath>

namespace praxle::host
{

void OutputStats::add (const juce::AudioBuffer<float>& block, int numSamples)
{
    for (int i = 0; i < numSamples; ++i)
    {
        bool loud = false;
        for (int channel = 0; channel < 2; ++channel)
        {
            const auto x = block.getSample (channel, i);
            if (! std::isfinite (x))
            {
                // Skipping the rest keeps NaN and infinity out of peak, largestStep and previous.
                ++nonFinite;
                continue;
            }
            if (std::fpclassify (x) == FP_SUBNORMAL)
                ++subnormals;
            peak = std::max (peak, std::abs (x));
            loud = loud || std::abs (x) > quietLevel;
            if (hasPrevious)
                largestStep = std::max (largestStep, std::abs (x - previous[(size_t)channel]));
            previous[(size_t)channel] = x;
        }
        hasPrevious = true;
        // The count is still this frame's zero-based index here, so the increment must come after.
        if (loud)
            lastLoudSample = samples;
        ++samples;
    }
}

float toDecibels (float linear)
{
    return juce::Decibels::gainToDecibels (linear, -300.0f);
}

} // namespace praxle::host
