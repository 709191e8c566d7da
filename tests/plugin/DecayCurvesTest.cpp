// The decay chart's curves: what the page receives, when they are worked out again, and that
// they describe the sound: octave-band T30 of rendered impulse responses against the curves.
#include "editor/NativeFunctions.h"
#include "frame/FxProcessor.h"
#include "support/DecayAnalysis.h"
#include "support/ImpulseResponse.h"
#include "support/PluginInstance.h"

#include "dsp/DecayModel.h"
#include "dsp/ReverbEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>

namespace
{
using praxle::dsp::EngineParams;
using praxle::dsp::Network;
using praxle::test::makePlugin;
using praxle::test::setRaw;

constexpr double rate = 48000.0;

std::vector<double> numbers (const juce::var& array)
{
    std::vector<double> values;
    for (const auto& v : *array.getArray())
        values.push_back ((double)v);
    return values;
}

/** The page's decay chart data, as the effect answers its native function. */
juce::var decayCurves (praxle::FxProcessor& plugin)
{
    return praxle::test::callEffectFunction (plugin, "decayCurves");
}

/** A curve's time at hz, interpolated on the log-frequency axis and held beyond its ends. */
double timeAt (const std::vector<double>& hz, const std::vector<double>& seconds, double f)
{
    if (f <= hz.front())
        return seconds.front();
    for (size_t i = 1; i < hz.size(); ++i)
        if (f <= hz[i])
        {
            const double w = std::log (f / hz[i - 1]) / std::log (hz[i] / hz[i - 1]);
            return seconds[i - 1] + w * (seconds[i] - seconds[i - 1]);
        }
    return seconds.back();
}
} // namespace

TEST (DecayCurves, ThePageReceivesBothNetworksCurvesFrom100HzTo10kHzByTheModel)
{
    auto plugin = makePlugin();
    praxle::NativeFunctions functions{*plugin, {}, praxle::PageLog (juce::File())};
    const auto answer = functions.call ("decayCurves", {});
    const auto hz = numbers (answer["hz"]);
    ASSERT_GT (hz.size(), 40u);
    EXPECT_DOUBLE_EQ (hz.front(), 100.0);
    EXPECT_NEAR (hz.back(), 10000.0, 1e-9);
    for (size_t i = 1; i < hz.size(); ++i) // even steps on a log axis
        EXPECT_NEAR (std::log (hz[i] / hz[i - 1]), std::log (hz[1] / hz[0]), 1e-12);

    EngineParams room; // the defaults of the parameter table, before any host rate is known
    room.size = 0.3f, room.decay = 1.12704945f, room.damp = 0.5f, room.lowCut = 0.1f;
    const auto loop = praxle::dsp::loopDecayFor (room, Network::room, rate);
    const auto seconds = numbers (answer["room"]);
    ASSERT_EQ (seconds.size(), hz.size());
    for (size_t i = 0; i < hz.size(); i += 12)
    {
        // The parameters hold their defaults to within a float's last bits.
        const double model = praxle::dsp::decayAt (room, Network::room, rate, loop, hz[i]);
        EXPECT_NEAR (seconds[i], model, 1e-5 * model) << hz[i];
    }
    EXPECT_EQ (numbers (answer["hall"]).size(), hz.size());
}

TEST (DecayCurves, AreWorkedOutAgainOnlyWhenADecayControlOrTheRateChanges)
{
    auto plugin = makePlugin();
    const auto first = decayCurves (*plugin);
    EXPECT_EQ (decayCurves (*plugin).getDynamicObject(), first.getDynamicObject());

    setRaw (*plugin, "hall_decay", 8.0f);
    const auto longer = decayCurves (*plugin);
    EXPECT_NE (longer.getDynamicObject(), first.getDynamicObject());
    EXPECT_GT ((double)longer["hall"][48], (double)first["hall"][48]);
    EXPECT_EQ (longer["room"][48], first["room"][48]);

    plugin->setRateAndBufferSizeDetails (96000.0, 512);
    EXPECT_NE (decayCurves (*plugin).getDynamicObject(), longer.getDynamicObject());
}

TEST (DecayCurves, AgreeWithTheT30OfRenderedImpulseResponsesInOctaveBands)
{
    // Curves through the plug-in, sound from the engine with the same controls. An octave band's
    // T30 follows the longest-ringing part of the band, so each band is compared with the curve
    // seen through the same band-pass; where the curve is flat across a band that is its time
    // at the centre.
    const struct
    {
        Network network;
        float size, decay, damp, lowCut, bassMult, trebleMult, bassXover, trebleXover;
    } cases[] = {
        {Network::room, 0.3f, 1.0f, 0.5f, 0.1f, 1.3f, 0.5f, 400.0f, 3500.0f},
        {Network::room, 0.6f, 0.7f, 0.0f, 0.0f, 1.0f, 1.0f, 400.0f, 3500.0f},
        {Network::hall, 0.75f, 1.0f, 0.3f, 0.0f, 1.3f, 0.6f, 250.0f, 5000.0f},
        {Network::hall, 0.5f, 0.9f, 0.6f, 0.3f, 2.0f, 0.4f, 150.0f, 2000.0f},
    };
    double largestError = 0.0;
    for (const auto& c : cases)
    {
        auto plugin = makePlugin();
        const auto prefix = juce::String (c.network == Network::room ? "room" : "hall");
        setRaw (*plugin, (prefix + "_size").toRawUTF8(), c.size);
        setRaw (*plugin, (prefix + "_decay").toRawUTF8(), c.decay);
        setRaw (*plugin, (prefix + "_damp").toRawUTF8(), c.damp);
        for (const auto& [id, value] : {std::pair{"lowcut", c.lowCut},
                                        {"bassmult", c.bassMult},
                                        {"treblemult", c.trebleMult},
                                        {"bassxover", c.bassXover},
                                        {"treblexover", c.trebleXover}})
            setRaw (*plugin, id, value);
        plugin->setRateAndBufferSizeDetails (rate, 512);
        const auto answer = decayCurves (*plugin);
        const auto hz = numbers (answer["hz"]);
        const auto seconds = numbers (answer[prefix.toRawUTF8()]);

        EngineParams params;
        params.size = c.size, params.decay = c.decay, params.damp = c.damp, params.lowCut = c.lowCut;
        params.bassMult = c.bassMult, params.trebleMult = c.trebleMult;
        params.bassXover = c.bassXover, params.trebleXover = c.trebleXover;
        // Long enough for the -35 dB point of the slowest band.
        const auto longest = *std::max_element (seconds.begin(), seconds.end());
        const auto ir = praxle::test::impulseResponse (params, c.network, rate,
                                                       static_cast<size_t> ((0.7 * longest + 0.2) * rate));

        for (const double band : {250.0, 500.0, 1000.0, 2000.0, 4000.0})
        {
            const double expected = praxle::test::expectedOctaveBandT30 (
                [&] (double f) { return timeAt (hz, seconds, f); }, band);
            const double measured = 0.5 * (praxle::test::octaveBandT30 (ir.left, band, rate) +
                                           praxle::test::octaveBandT30 (ir.right, band, rate));
            const double error = std::abs (measured / expected - 1.0);
            largestError = std::max (largestError, error);
            EXPECT_LT (error, 0.10) << prefix << " " << c.decay << " s at " << band << " Hz: measured "
                                    << measured << " s, curve " << expected << " s";
        }
    }
    std::cout << "[ curves ] largest difference from the measured T30: " << 100.0 * largestError << " %\n";
}
