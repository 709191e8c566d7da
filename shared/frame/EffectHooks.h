#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace praxle
{
/** What a concrete effect fills in on the frame. The frame's audio path calls these; an effect
    never overrides processBlock. */
class EffectHooks
{
public:
    virtual ~EffectHooks() = default;

    /** The effect's preparation for a sample rate; maxBlock bounds every sub-block. The frame
        has called readControls just before. */
    virtual void prepareFx (double sampleRate, int maxBlock) = 0;
    /** Processes one sub-block of two channels in place. */
    virtual void processFx (juce::AudioBuffer<float>& block) = 0;
    /** Clears the effect's signal state. */
    virtual void resetFx() {}
    /** Takes the effect's controls from the parameters, with readConsistently. The frame calls
        it on the audio thread once per host block, before the first sub-block, and in
        prepareToPlay before prepareFx. */
    virtual void readControls() {}
};
} // namespace praxle
