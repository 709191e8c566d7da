/*
 * Checks a loop filter made of a low shelf, a high shelf and a broadband gain against closed-form
 * values. The static cases read the log gain from the measured impulse response and compare it
 * with the loss that one pass through the loop must cause for the given decay times. The glide
 * cases follow single coefficients while a second target is approached, and compare the halfway
 * time with that of two cascaded one-poles. The last case runs 32 differently tuned filters both
 * singly and as one vector bank. A filter takes its target over on its first processed or advanced
 * sample, so most cases make one such call before they read coefficients.
 */
#include "dsp/ThreeBandDecay.h"
#include "dsp/KernelSet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace
{
using praxle::dsp::ThreeBandDecay;

// Natural log of 0.001, the amplitude ratio of a 60 dB decay. Times loop seconds over decay
// seconds it gives the log gain of one pass.
constexpr double ln60dB = -6.907755278982137;

// Filled by position, in the argument order of setTarget: times in seconds, crossovers in Hz.
struct Targets
{
    double loopSeconds, decayLow, decayMid, decayHigh, lowXover, highXover;
};

ThreeBandDecay preparedFilter (double sampleRate, const Targets& t)
{
    ThreeBandDecay filter;
    filter.prepare (sampleRate, 0);
    filter.setTarget (t.loopSeconds, t.decayLow, t.decayMid, t.decayHigh, t.lowXover, t.highXover);
    return filter;
}

// Log-magnitude (nepers) of the filter at `hz`, from the DFT of its measured impulse response.
double measuredLogGain (ThreeBandDecay filter, double hz, double sampleRate)
{
    // The filter is taken by value, so a measurement leaves the caller's filter untouched and
    // starts from the same state at every frequency. The sum can be evaluated at any frequency,
    // not just at bins, provided the response has died away within the 65536 samples.
    std::complex<double> sum = 0.0;
    const double omega = 2.0 * std::numbers::pi * hz / sampleRate;
    for (int n = 0; n < 1 << 16; ++n)
        sum += static_cast<double> (filter.process (n == 0 ? 1.0f : 0.0f)) * std::polar (1.0, -omega * n);
    return std::log (std::abs (sum));
}

// The share of a high shelf's log gain that is reached at Nyquist; a low shelf keeps the remainder
// there. At 3500 Hz and 48 kHz the ratio is 0.1458 and the share 0.979.
double nyquistFraction (double crossoverHz, double sampleRate)
{
    const double ratio = 2.0 * crossoverHz / sampleRate;
    return 1.0 / (1.0 + ratio * ratio);
}

// Time, in samples, until the broadband log gain has covered half of the way from `from` to `to`.
int samplesToHalfway (ThreeBandDecay& filter, double from, double to)
{
    // Works on the caller's filter and leaves it halfway through its glide. If the halfway point
    // is not reached the result is -1, which lies outside the callers' tolerance.
    for (int n = 1; n < 1 << 20; ++n)
    {
        filter.process (0.0f);
        if (std::abs (std::log (filter.currentCoefficient (6)) - from) >= 0.5 * std::abs (to - from))
            return n;
    }
    return -1;
}
} // namespace

TEST (ThreeBandDecay, EachShelfMeetsItsDecayAtDcCrossoverAndNyquist)
{
    // Each case sets one shelf and leaves the other band at the mid decay, so the measured response
    // is one shelf (four sections) plus the broadband gain.
    const struct
    {
        double sampleRate;
        Targets targets;
    } cases[] = {
        {48000.0, {0.03, 6.0, 2.0, 2.0, 300.0, 4000.0}}, {44100.0, {0.05, 0.8, 2.5, 2.5, 150.0, 3000.0}},
        {96000.0, {0.02, 3.0, 1.5, 1.5, 800.0, 6000.0}}, {48000.0, {0.03, 2.0, 2.0, 0.4, 300.0, 3500.0}},
        {44100.0, {0.05, 1.0, 1.0, 3.0, 200.0, 2000.0}}, {96000.0, {0.02, 4.0, 4.0, 0.5, 500.0, 9000.0}},
    };
    for (const auto& c : cases)
    {
        const Targets& t = c.targets;
        const double fs = c.sampleRate;
        const double k = ln60dB * t.loopSeconds;
        const double lmid = k / t.decayMid;
        const bool lowShelf = t.decayLow != t.decayMid;
        // The log-gain step between the outer band and the mid band, split over four sections. In
        // the first case k is -0.2072 and lmid -0.1036, the low band needs -0.0345, and d is
        // 0.0173.
        const double d = ((lowShelf ? k / t.decayLow : k / t.decayHigh) - lmid) / 4.0;
        const double xover = lowShelf ? t.lowXover : t.highXover;
        const double q = nyquistFraction (xover, fs);

        const double atDc = lowShelf ? 4.0 * d : 0.0;
        // At its crossover a shelf has half of its log gain: in the first case -0.1036 + 0.0345 =
        // -0.0691, midway between the mid and low values.
        const double atXover = 4.0 * d / 2.0;
        const double atNyquist = lowShelf ? 4.0 * d * (1.0 - q) : 4.0 * q * d;
        const ThreeBandDecay filter = preparedFilter (fs, t);
        SCOPED_TRACE (testing::Message() << "fs " << fs << (lowShelf ? " low shelf" : " high shelf"));
        EXPECT_NEAR (measuredLogGain (filter, 0.0, fs), lmid + atDc, 2e-5);
        EXPECT_NEAR (measuredLogGain (filter, xover, fs), lmid + atXover, 2e-5);
        EXPECT_NEAR (measuredLogGain (filter, fs / 2.0, fs), lmid + atNyquist, 2e-5);
    }
}

TEST (ThreeBandDecay, EqualDecaysGiveThePlainPerPassGain)
{
    const ThreeBandDecay filter = preparedFilter (48000.0, {0.01, 1.0, 1.0, 1.0, 400.0, 3500.0});
    // A 10 ms loop with a 1 s decay loses 0.6 dB per pass, an amplitude factor of 10^-0.03. With
    // equal decays both shelves must be flat, so this holds at every frequency tried.
    const double expected = std::log (std::pow (10.0, -0.03));
    for (const double hz : {0.0, 400.0, 1000.0, 3500.0, 24000.0})
        EXPECT_NEAR (measuredLogGain (filter, hz, 48000.0), expected, 1e-6) << hz;
}

TEST (ThreeBandDecay, CrossoversAreHeldWithinTheirRange)
{
    const double fs = 48000.0;
    // A low crossover of 5 Hz must act as 10 Hz, and a high one of 30000 Hz as 0.45 of the sample
    // rate, here 21600 Hz. Exact equality is expected because both filters then work from
    // identical values.
    const Targets lowLimit{0.03, 5.0, 2.0, 0.5, 5.0, 3500.0};
    const Targets lowAtTen{0.03, 5.0, 2.0, 0.5, 10.0, 3500.0};
    const Targets highLimit{0.03, 5.0, 2.0, 0.5, 400.0, 30000.0};
    const Targets highAtMost{0.03, 5.0, 2.0, 0.5, 400.0, 0.45 * fs};
    for (const double hz : {0.0, 5.0, 1000.0, 20000.0})
    {
        EXPECT_EQ (measuredLogGain (preparedFilter (fs, lowLimit), hz, fs),
                   measuredLogGain (preparedFilter (fs, lowAtTen), hz, fs));
        EXPECT_EQ (measuredLogGain (preparedFilter (fs, highLimit), hz, fs),
                   measuredLogGain (preparedFilter (fs, highAtMost), hz, fs));
    }
}

TEST (ThreeBandDecay, FirstTargetAppliesAtOnceAndLaterOnesGlide)
{
    const double fs = 48000.0;
    ThreeBandDecay filter;
    filter.prepare (fs, 0);
    filter.setTarget (0.1, 2.0, 2.0, 2.0, 400.0, 3500.0);
    filter.process (1.0f);
    const double first = ln60dB * 0.1 / 2.0;
    EXPECT_NEAR (std::log (filter.currentCoefficient (6)), first, 1e-12);
    EXPECT_FALSE (filter.isSmoothing());

    // Two cascaded one-poles of time constant tau reach half of a step after 1.678 tau.
    const double halfwayPerTau = 1.678;
    const struct
    {
        double decay;
        double tauSeconds;
    } glides[] = {
        {8.0, 0.05}, // rising gains follow half the loop delay (0.1 s)
        {0.5, 0.01}, // falling gains glide with 10 ms
    };
    for (const auto& glide : glides)
    {
        // Starts both glides from the same gain: after the reset, the 2 s target is taken over at
        // once by the next call. Without it the second case would set out from the 8 s decay of
        // the first.
        filter.reset();
        filter.setTarget (0.1, 2.0, 2.0, 2.0, 400.0, 3500.0);
        filter.process (0.0f);
        filter.setTarget (0.1, glide.decay, glide.decay, glide.decay, 400.0, 3500.0);
        const double to = ln60dB * 0.1 / glide.decay;
        const int samples = samplesToHalfway (filter, first, to);
        // For the rising case 1.678 * 0.05 * 48000 gives 4027 samples, give or take 136; for the
        // falling one 805, give or take 40.
        EXPECT_NEAR (samples, halfwayPerTau * glide.tauSeconds * fs, 16 + 0.05 * glide.tauSeconds * fs)
            << "decay " << glide.decay;

        // Capped at two seconds of samples, so a glide that does not settle fails the check below
        // instead of hanging the test.
        for (int n = 0; n < 2 * 48000 && filter.isSmoothing(); ++n)
            filter.process (0.0f);
        for (int n = 0; n < 16; ++n)
            filter.process (0.0f);
        EXPECT_FALSE (filter.isSmoothing());
        EXPECT_NEAR (std::log (filter.currentCoefficient (6)), to, 1e-9);
    }
}

TEST (ThreeBandDecay, AnIdleFilterToldItsCallCountGlidesLikeOneCalledEverySample)
{
    // The update phase decides on which samples a glide moves; skipping idle calls must not shift it.
    ThreeBandDecay everySample;
    everySample.prepare (48000.0, 5);
    everySample.setTarget (0.03, 1.0, 2.0, 0.5, 300.0, 4000.0);
    // Copied before any processing, so both filters share the update phase and the pending first
    // target.
    ThreeBandDecay skipping = everySample;
    const std::uint32_t idleCalls = 1000 + 7;
    for (std::uint32_t n = 0; n < idleCalls; ++n)
        everySample.process (0.0f);
    skipping.process (0.0f);
    ASSERT_TRUE (skipping.isIdle());
    // The count includes the one call really made, hence 1007 and not 1006.
    skipping.setCallsSinceReset (idleCalls);

    everySample.setTarget (0.03, 3.0, 4.0, 1.0, 200.0, 5000.0);
    skipping.setTarget (0.03, 3.0, 4.0, 1.0, 200.0, 5000.0);
    for (int n = 0; n < 4000; ++n)
    {
        // Moves the glide on without audio; the coefficients must agree bit for bit after each
        // step.
        everySample.advanceCoefficients();
        skipping.advanceCoefficients();
        for (std::size_t i = 0; i < ThreeBandDecay::parameterCount; ++i)
            ASSERT_EQ (skipping.currentCoefficient (i), everySample.currentCoefficient (i)) << n << " " << i;
    }
}

TEST (ThreeBandDecay, CrossoverChangesGlideWithTenMilliseconds)
{
    const double fs = 48000.0;
    ThreeBandDecay filter;
    filter.prepare (fs, 5);
    filter.setTarget (0.1, 4.0, 2.0, 1.0, 400.0, 3500.0);
    filter.process (0.0f);
    const double from = filter.currentCoefficient (0);
    // A second filter that starts with the new crossover supplies the glide's end value at once.
    // Only the low crossover differs between the two targets.
    ThreeBandDecay moved;
    moved.prepare (fs, 5);
    moved.setTarget (0.1, 4.0, 2.0, 1.0, 1200.0, 3500.0);
    moved.process (0.0f);
    const double to = moved.currentCoefficient (0);

    filter.setTarget (0.1, 4.0, 2.0, 1.0, 1200.0, 3500.0);
    int n = 1;
    while (std::abs (filter.currentCoefficient (0) - from) < 0.5 * std::abs (to - from) && n < 48000)
    {
        filter.process (0.0f);
        ++n;
    }
    EXPECT_NEAR (n, 1.678 * 0.01 * fs, 16 + 0.05 * 0.01 * fs);
}

TEST (ThreeBandDecay, VectorBankMatchesTheSingleFilter)
{
    // The engine runs its 32 loop filters as one bank; each lane must be the single filter.
    const double fs = 48000.0;
    std::vector<ThreeBandDecay> filters (32);
    // Laid out by coefficient or state first, then by lane: entry i of lane k is at i * 32 + k.
    std::vector<float> coefficients (7 * 32), state (8 * 32, 0.0f);
    for (int k = 0; k < 32; ++k)
    {
        filters[k].prepare (fs, 0);
        // Gives each lane its own tuning, so that mixed-up lanes show. Lane 31 has a 72 ms loop,
        // decays of 7.2, 2 and 1.85 s, and crossovers at 1030 and 5100 Hz.
        filters[k].setTarget (0.01 + 0.002 * k, 1.0 + 0.2 * k, 2.0, 0.3 + 0.05 * k, 100.0 + 30 * k,
                              2000.0 + 100 * k);
        // Takes the target over, so that the coefficients read next are the final ones; they then
        // stay constant for the whole comparison.
        filters[k].advanceCoefficients();
        const auto c = filters[k].coefficients();
        const float values[7] = {c.a, c.b, c.c, c.e, c.f, c.g, c.gain};
        for (int i = 0; i < 7; ++i)
            coefficients[i * 32 + k] = values[i];
    }
    for (const auto* kernels : {&praxle::dsp::baselineKernelSet(), praxle::dsp::avx2KernelSet()})
    {
        // A kernel set may be absent, in which case its pass is skipped.
        if (kernels == nullptr)
            continue;
        // Each kernel set starts from fresh filters and zeroed states; leftovers from the previous
        // set would break the match.
        std::vector<ThreeBandDecay> single = filters;
        std::fill (state.begin(), state.end(), 0.0f);
        // Runs of one sample, of a few and of a whole block: the bank carries its states from row to row
        // and from run to run.
        int n = 0;
        for (const int run : {1, 7, 32, 1, 32, 5})
        {
            std::vector<float> rows (32 * run);
            // One row holds one sample of all 32 lanes. Using n + j keeps each lane's sine
            // continuous across runs, and the offset k sets the lanes apart.
            for (int j = 0; j < run; ++j)
                for (int k = 0; k < 32; ++k)
                    rows[j * 32 + k] = std::sin (0.1f * (n + j) + k);
            std::vector<float> expected (rows.size());
            for (int j = 0; j < run; ++j)
                for (int k = 0; k < 32; ++k)
                    expected[j * 32 + k] = single[k].process (rows[j * 32 + k]);
            // Filters the rows in place, which is why the expected values are computed beforehand
            // from the untouched input.
            kernels->loopFilters32 (rows.data(), run, coefficients.data(), state.data());
            for (int j = 0; j < run; ++j)
                for (int k = 0; k < 32; ++k)
                    ASSERT_NEAR (rows[j * 32 + k], expected[j * 32 + k], 1e-5f)
                        << kernels->name << " lane " << k << " sample " << n + j;
            n += run;
        }
    }
}
