/*
 * Builds the decay chart's data by evaluating the decay model for room and hall at one shared set
 * of frequencies, so entry i of each curve belongs to entry i of the frequency list.
 */
#include "DecayCurves.h"

#include "dsp/DecayModel.h"

#include <cmath>

namespace
{
constexpr double lowestHz = 100.0;
constexpr double decadesShown = 2.0; // up to 10 kHz

double curveHz (int index)
{
    // With 97 points the exponent runs from 0 to 2: index 0 gives 100 Hz, 48 gives 1 kHz and 96
    // gives 10 kHz.
    return lowestHz * std::pow (10.0, decadesShown * index / (decayCurvePoints - 1));
}

/** One network's predicted decay times at the chart's frequencies, with the loop setting the
    running engine solves for the same controls. */
juce::Array<juce::var> curveOf (const praxle::dsp::EngineParams& params, praxle::dsp::Network network,
                                double sampleRateHz)
{
    // Solved once per curve, as it does not depend on the frequency.
    const auto loop = praxle::dsp::loopDecayFor (params, network, sampleRateHz);
    juce::Array<juce::var> seconds;
    for (int i = 0; i < decayCurvePoints; ++i)
        seconds.add (praxle::dsp::decayAt (params, network, sampleRateHz, loop, curveHz (i)));
    return seconds;
}
} // namespace

juce::var decayCurvesFor (const praxle::dsp::EngineParams& room, const praxle::dsp::EngineParams& hall,
                          double sampleRateHz)
{
    juce::Array<juce::var> hz;
    for (int i = 0; i < decayCurvePoints; ++i)
        hz.add (curveHz (i));

    auto answer = std::make_unique<juce::DynamicObject>();
    answer->setProperty ("hz", hz);
    answer->setProperty ("room", curveOf (room, praxle::dsp::Network::room, sampleRateHz));
    answer->setProperty ("hall", curveOf (hall, praxle::dsp::Network::hall, sampleRateHz));
    // The returned var holds the object by reference count, so the unique_ptr must give it up.
    return answer.release();
}
