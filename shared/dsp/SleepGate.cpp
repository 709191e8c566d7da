#include "dsp/SleepGate.h"

#include <algorithm>
#include <cmath>

namespace praxle::dsp
{
namespace
{
/** Longer than the longest way from input to wet output: two 250 ms pre-delays in series and
    the diffusers. */
constexpr float holdSeconds = 1.0f;

bool audible (float left, float right) noexcept
{
    return std::max (std::abs (left), std::abs (right)) > SleepGate::silenceLevel;
}

/** Adds n to a count without letting it overflow over very long silences. */
int extended (int count, int n) noexcept
{
    return count > (1 << 30) ? count : count + n;
}
} // namespace

void SleepGate::prepare (float sampleRate) noexcept
{
    holdSamples = static_cast<int> (std::ceil (holdSeconds * sampleRate));
    reset();
}

void SleepGate::reset() noexcept
{
    silentInput = 0;
    quietWet = 0;
}

int SleepGate::firstSound (const float* left, const float* right, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        if (audible (left[i], right[i]))
            return i;
    return numSamples;
}

int SleepGate::trailingSilence (const float* left, const float* right, int numSamples) noexcept
{
    for (int i = numSamples; i > 0; --i)
        if (audible (left[i - 1], right[i - 1]))
            return numSamples - i;
    return numSamples;
}

void SleepGate::observe (int silentInputAtEnd, int numSamples, float wetPeak) noexcept
{
    silentInput = silentInputAtEnd == numSamples ? extended (silentInput, numSamples) : silentInputAtEnd;
    quietWet = wetPeak <= silenceLevel ? extended (quietWet, numSamples) : 0;
}

} // namespace praxle::dsp
