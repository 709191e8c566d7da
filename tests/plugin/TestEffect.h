#pragma once

#include "frame/FxProcessor.h"

#include <vector>

/** A minimal effect on the frame that records what the frame hands it. Its output is
    the input times outputGain, with a NaN written at poisonSample (when not negative)
    of the next sub-block. It carries the plug-in's own compiled files, so that the frame's
    preset and page behaviour is tested on the factory presets that ship. */
class TestEffect : public praxle::FxProcessor
{
public:
    TestEffect();

    void prepareFx (double sampleRate, int maxBlock) override;
    void processFx (juce::AudioBuffer<float>& block) override;
    void resetFx() override { ++resets; }
    void readControls() override { controlsRead = true; }
    double getTailLengthSeconds() const override { return 0.0; }

    void setBypass (bool on);

    std::vector<int> subBlockLengths;
    /** Per sub-block: the frame read the controls just before it. */
    std::vector<bool> subBlockStarts;
    int resets = 0;
    int preparedMaxBlock = 0;
    float outputGain = 1.0f;
    int poisonSample = -1;
    bool allocateInProcess = false;
    std::unique_ptr<float[]> lastAllocation;

private:
    bool controlsRead = false;
};

/** A stereo buffer of n samples with every sample set to value. */
juce::AudioBuffer<float> constantBuffer (int channels, int n, float value);
