#include "DemoSignal.h"

#include <cmath>

namespace
{
/** A kick: a sine whose pitch falls from 150 Hz to 50 Hz, with a fast exponential decay. */
void addDrumHit (juce::AudioBuffer<float>& out, int start, double rate)
{
    double phase = 0.0;
    const auto length = std::min (out.getNumSamples() - start, (int)(0.4 * rate));
    for (int i = 0; i < length; ++i)
    {
        const auto t = i / rate;
        const auto hz = 50.0 + 100.0 * std::exp (-t / 0.04);
        phase += juce::MathConstants<double>::twoPi * hz / rate;
        const auto sample = (float)(0.8 * std::sin (phase) * std::exp (-t / 0.12));
        for (int c = 0; c < 2; ++c)
            out.addSample (c, start + i, sample);
    }
}

/** A plucked string (Karplus-Strong): a burst of noise circulating in a damped delay line. */
void addPluck (juce::AudioBuffer<float>& out, int start, double rate, double hz, float pan,
               juce::Random& random)
{
    std::vector<float> line ((size_t)std::max (2.0, rate / hz));
    for (auto& s : line)
        s = random.nextFloat() * 2.0f - 1.0f;
    const auto length = std::min (out.getNumSamples() - start, (int)(1.5 * rate));
    size_t index = 0;
    for (int i = 0; i < length; ++i)
    {
        const auto next = (index + 1) % line.size();
        const auto sample = line[index];
        line[index] = 0.996f * 0.5f * (line[index] + line[next]);
        index = next;
        out.addSample (0, start + i, 0.35f * sample * (1.0f - pan));
        out.addSample (1, start + i, 0.35f * sample * (1.0f + pan));
    }
}

/** The dry demo's peak, -9 dBFS: the reverb adds its tail on top, and the renders must not clip
    a 16-bit player however much wet a preset mixes in. */
constexpr float demoPeak = 0.355f;
} // namespace

juce::AudioBuffer<float> synthesizeDemo (double sampleRate)
{
    juce::AudioBuffer<float> out (2, (int)(3.0 * sampleRate));
    out.clear();
    juce::Random random (2026);
    addDrumHit (out, 0, sampleRate);
    const double notes[] = {220.0, 277.18, 329.63, 440.0};
    for (int n = 0; n < 4; ++n)
        addPluck (out, (int)((0.5 + 0.3 * n) * sampleRate), sampleRate, notes[n], n % 2 == 0 ? -0.4f : 0.4f,
                  random);
    addDrumHit (out, (int)(1.9 * sampleRate), sampleRate);
    out.applyGain (demoPeak / out.getMagnitude (0, out.getNumSamples()));
    return out;
}
