#include "support/DecayAnalysis.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace praxle::test
{

namespace
{
// Least-squares slope (dB per sample) of an energy decay curve between two levels below its start.
double fittedSlope (const std::vector<double>& decayDb, double fromDb, double toDb)
{
    double n = 0.0, sx = 0.0, sy = 0.0, sxx = 0.0, sxy = 0.0;
    for (std::size_t i = 0; i < decayDb.size(); ++i)
    {
        if (decayDb[i] > fromDb || decayDb[i] < toDb)
            continue;
        const auto x = static_cast<double> (i);
        n += 1.0;
        sx += x;
        sy += decayDb[i];
        sxx += x * x;
        sxy += x * decayDb[i];
    }
    if (n < 2.0)
        return 0.0;
    return (n * sxy - sx * sy) / (n * sxx - sx * sx);
}

std::vector<double> energyDecayDb (const std::vector<double>& ir, double tailEnergy)
{
    std::vector<double> curve (ir.size());
    double sum = tailEnergy;
    for (std::size_t i = ir.size(); i-- > 0;)
    {
        sum += ir[i] * ir[i];
        curve[i] = sum;
    }
    const double total = curve.empty() ? 0.0 : curve[0];
    for (auto& value : curve)
        value = 10.0 * std::log10 (std::max (value / total, 1e-300));
    return curve;
}
} // namespace

OctaveBandFilter::OctaveBandFilter (double centreHz, double sampleRate)
{
    // RBJ band-pass with a bandwidth of one octave.
    const double w0 = 2.0 * std::numbers::pi * centreHz / sampleRate;
    const double alpha = std::sin (w0) * std::sinh (std::log (2.0) / 2.0 * w0 / std::sin (w0));
    const double a0 = 1.0 + alpha;
    first = {alpha / a0, 0.0, -alpha / a0, -2.0 * std::cos (w0) / a0, (1.0 - alpha) / a0};
    second = first;
}

double OctaveBandFilter::Biquad::process (double x)
{
    const double y = b0 * x + z1;
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    return y;
}

std::vector<double> OctaveBandFilter::process (const std::vector<float>& signal)
{
    std::vector<double> out (signal.size());
    for (std::size_t i = 0; i < signal.size(); ++i)
        out[i] = second.process (first.process (signal[i]));
    return out;
}

double schroederT30 (const std::vector<double>& ir, double sampleRate)
{
    // Estimate the decay, then add the energy the truncated response is missing (an exponential continuing
    // the last 5 % of the response at the fitted rate) and fit again.
    double slope = fittedSlope (energyDecayDb (ir, 0.0), -5.0, -35.0);
    const std::size_t window = std::max<std::size_t> (ir.size() / 20, 1);
    for (int pass = 0; pass < 3 && slope < 0.0; ++pass)
    {
        double lastPower = 0.0;
        for (std::size_t i = ir.size() - window; i < ir.size(); ++i)
            lastPower += ir[i] * ir[i];
        lastPower /= static_cast<double> (window);
        const double powerDecayPerSample = -slope * std::log (10.0) / 10.0;
        // The window's mean power sits half a window before the end.
        const double powerAtEnd = lastPower * std::exp (-powerDecayPerSample * window / 2.0);
        slope = fittedSlope (energyDecayDb (ir, powerAtEnd / powerDecayPerSample), -5.0, -35.0);
    }
    const auto curve = energyDecayDb (ir, 0.0);
    if (slope >= 0.0 || curve.empty() || curve.back() > -35.0)
        return 0.0;
    return -60.0 / slope / sampleRate;
}

double octaveBandT30 (const std::vector<float>& impulseResponse, double centreHz, double sampleRate)
{
    OctaveBandFilter band (centreHz, sampleRate);
    return schroederT30 (band.process (impulseResponse), sampleRate);
}

double midBandT30 (const std::vector<float>& left, const std::vector<float>& right, double sampleRate)
{
    return 0.25 * (octaveBandT30 (left, 500.0, sampleRate) + octaveBandT30 (left, 1000.0, sampleRate) +
                   octaveBandT30 (right, 500.0, sampleRate) + octaveBandT30 (right, 1000.0, sampleRate));
}

double expectedOctaveBandT30 (const std::function<double (double)>& decayAt, double centreHz)
{
    // Each frequency's energy decay curve is w * T * exp (-k t / T) / k with k = ln (10^6). The weights w are
    // a flat spectrum (even in Hz) seen through the two cascaded one-octave band-passes of OctaveBandFilter
    // (analogue prototype, Q = 1 / (2 sinh (ln 2 / 2))), whose skirts let longer-ringing neighbours in.
    constexpr int frequencies = 400;
    const double k = std::log (1.0e6);
    const double q = 1.0 / (2.0 * std::sinh (std::log (2.0) / 2.0));
    std::vector<double> weight (frequencies), decay (frequencies);
    for (int i = 0; i < frequencies; ++i)
    {
        const double hz = centreHz * std::pow (2.0, -5.0 + 10.0 * (i + 0.5) / frequencies);
        const double detune = hz / centreHz - centreHz / hz;
        const double bandPass = 1.0 / (1.0 + q * q * detune * detune);
        decay[(size_t)i] = decayAt (hz);
        weight[(size_t)i] = hz * bandPass * bandPass * decay[(size_t)i] / k;
    }
    auto curve = [&] (double t)
    {
        double sum = 0.0;
        for (int i = 0; i < frequencies; ++i)
            sum += weight[(size_t)i] * std::exp (-k * t / decay[(size_t)i]);
        return sum;
    };
    const double start = curve (0.0);
    auto timeAtDb = [&] (double db)
    {
        double lo = 0.0, hi = 100.0;
        for (int step = 0; step < 100; ++step)
        {
            const double mid = 0.5 * (lo + hi);
            (10.0 * std::log10 (curve (mid) / start) > db ? lo : hi) = mid;
        }
        return 0.5 * (lo + hi);
    };
    return 2.0 * (timeAtDb (-35.0) - timeAtDb (-5.0));
}

} // namespace praxle::test
