/*
 * Checks the delay line, its interpolation table, the vector kernels and the stereo allpass
 * against results worked out independently or by a simpler path. Ramps and seeded noise are pushed
 * into lines so that each read has a known answer. The same 48-tap read is then followed from
 * readFdn() through the table rows to the kernel sets, which are compared with the single reads,
 * with the baseline, or with their own one-sample steps. Exact comparisons are used where bits
 * must match, and small tolerances where the order of rounding may differ.
 */
#include "dsp/DelayLine.h"
#include "dsp/FdnReadTable.h"
#include "dsp/KernelSet.h"
#include "dsp/StereoAllpass.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace
{
using praxle::dsp::DelayLine;
using praxle::dsp::StereoAllpass;

// A line holding the ramp 1, 2, 3, ... so that a read at an integer delay names the sample it returns.
DelayLine rampLine (std::size_t minimumLength, int pushes)
{
    DelayLine line;
    line.allocate (minimumLength);
    // Delay 1 names the newest sample, so delay d reads pushes + 1 - d: after 200 pushes, delay 24
    // gives 177.
    for (int i = 1; i <= pushes; ++i)
        line.push (static_cast<float> (i));
    return line;
}

// Blackman-Harris windowed sinc evaluated directly, independent of the library's table.
double referenceTap (double x)
{
    // The window spans 24 samples to each side. Its terms add up to 0.99994 at x = 0, and taking
    // off 0.00006 brings it to zero at x = 24, so the taps fade out without a step.
    const double pi = std::numbers::pi;
    const double window = 0.35875 + 0.48829 * std::cos (pi * x / 24.0) +
                          0.14128 * std::cos (2.0 * pi * x / 24.0) +
                          0.01168 * std::cos (3.0 * pi * x / 24.0) - 0.00006;
    // sin(pi x) / (pi x) is 0 / 0 at the centre; its limit there is 1.
    return window * (std::abs (x) < 1e-12 ? 1.0 : std::sin (pi * x) / (pi * x));
}
} // namespace

// A power of two lets an index wrap with a mask. 64 stays 64, while 65 already needs 128, and 5000
// passes 4096 and lands on 8192.
TEST (DelayLine, AllocatesTheSmallestPowerOfTwoOfAtLeast64)
{
    for (const auto& [request, expected] :
         {std::pair<std::size_t, std::size_t>{0, 64}, {64, 64}, {65, 128}, {5000, 8192}})
    {
        DelayLine line;
        line.allocate (request);
        EXPECT_EQ (line.length(), expected) << "minimum length " << request;
    }
}

TEST (DelayLine, IntegerDelaysReturnTheStoredSampleExactly)
{
    const DelayLine line = rampLine (256, 200);
    // The range stays inside both limits of readFdn() for this line, 24 and 256 - 25 = 231, and
    // below the 200 samples pushed, so neither clamping nor unwritten slots can affect the result.
    for (int delay = 24; delay <= 150; delay += 7)
    {
        EXPECT_EQ (line.readFdn (delay), static_cast<float> (201 - delay)) << delay;
        EXPECT_EQ (line.readLinear (static_cast<float> (delay)), static_cast<float> (201 - delay)) << delay;
    }
}

TEST (DelayLine, HalfSampleReadIsTheWindowedSinc)
{
    std::mt19937 rng (7);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    DelayLine line;
    line.allocate (256);
    std::vector<float> pushed;
    for (int i = 0; i < 300; ++i)
    {
        pushed.push_back (noise (rng));
        line.push (pushed.back());
    }

    // Tap k of the read at 30.5 sits at delay 30 + k - 23 (k = 0 ... 47); sample "n pushes ago" is
    // pushed[size - n].
    double weighted = 0.0;
    double sum = 0.0;
    for (int k = 0; k < 48; ++k)
    {
        // The taps sit at -23.5 to 23.5 around the read point. Tap 0 takes the sample 7 pushes ago
        // and tap 47 the one 54 pushes ago.
        const double h = referenceTap ((k - 23) - 0.5);
        weighted += h * pushed[pushed.size() - static_cast<std::size_t> (30 - 23 + k)];
        sum += h;
    }
    // Dividing by the sum of the taps gives the reference unit gain at DC, which the table rows
    // have too.
    EXPECT_NEAR (line.readFdn (30.5), weighted / sum, 2e-6);
}

TEST (DelayLine, ReadsAreHeldWithinTheirRanges)
{
    const DelayLine line = rampLine (256, 1000);
    // The last of the 48 taps lies 24 samples beyond the integer delay: 231 + 24 = 255 still fits
    // a ring of 256. At the short end, delay 24 puts the first tap at 24 - 23 = 1, the newest
    // sample.
    const double longest = 256 - 25;
    for (const double below : {-1e9, 0.0, 12.3, 23.999})
        EXPECT_EQ (line.readFdn (below), line.readFdn (24.0)) << below;
    for (const double above : {longest + 0.25, 400.0, 1e12})
        EXPECT_EQ (line.readFdn (above), line.readFdn (longest)) << above;
    // NaN fails every ordered comparison, so a clamp has to be written to catch it; here it must
    // end at the shortest delay instead of becoming an index.
    EXPECT_EQ (line.readFdn (std::nan ("")), line.readFdn (24.0));

    // The two-point read has a wider range than the 48-tap one: 1 to 254 in a line of 256.
    EXPECT_EQ (line.readLinear (0.3f), line.readLinear (1.0f));
    EXPECT_EQ (line.readLinear (1e6f), line.readLinear (254.0f));
}

TEST (DelayLine, ConstantSignalReadsBackAtEveryDelay)
{
    DelayLine line;
    line.allocate (1024);
    // As many pushes as slots, so no slot still holds its initial value when the long delays are
    // read.
    for (int i = 0; i < 1024; ++i)
        line.push (0.75f);
    // Delays near the end make the taps wrap around the ring, exercising the gathered path too.
    for (double delay = 24.0; delay < 1000.0; delay += 3.0137)
        ASSERT_NEAR (line.readFdn (delay), 0.75f, 1e-6f) << delay;
}

TEST (DelayLine, WrappedAndContiguousReadsAgree)
{
    std::mt19937 rng (3);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    DelayLine line;
    // In the shortest ring the 48 taps cover most of the 64 slots, so many write positions split
    // them across the end.
    line.allocate (64);
    std::vector<float> pushed;
    // Read the same relative delay at every write position: some reads wrap, some do not.
    for (int i = 0; i < 200; ++i)
    {
        pushed.push_back (noise (rng));
        line.push (pushed.back());
        // Reading starts once the ring has been filled, when the tap 54 pushes back exists as
        // well.
        if (i < 64)
            continue;
        double expected = 0.0;
        // Row 256 of 512 is the half-sample fraction. Using the library's own row leaves only the
        // addressing under test; the coefficients are checked against the direct formula in
        // HalfSampleReadIsTheWindowedSinc.
        const float* row = praxle::dsp::FdnReadTable::get() + 256 * 48;
        for (int k = 0; k < 48; ++k)
            expected += row[k] * pushed[pushed.size() - static_cast<std::size_t> (30 - 23 + k)];
        ASSERT_NEAR (line.readFdn (30.5), expected, 1e-5) << "write position " << i;
        // The kernel sets read the taps as one contiguous run: the slots past the end repeat the first ones.
        for (std::size_t j = 0; j < DelayLine::mirroredSlots; ++j)
            ASSERT_EQ (line.data()[line.length() + j], line.data()[j]) << "slot " << j << ", write " << i;
    }
}

// A line without storage has no slot to read, so both reads must return zero before any indexing.
TEST (DelayLine, NeverAllocatedLineReadsSilence)
{
    const DelayLine line;
    EXPECT_EQ (line.readFdn (30.0), 0.0f);
    EXPECT_EQ (line.readLinear (5.0f), 0.0f);
}

TEST (FdnReadTable, RowsHaveUnitDcGainAndIntegerRowsAreImpulses)
{
    const float* table = praxle::dsp::FdnReadTable::get();
    // There are 513 rows because both ends, fraction 0 and fraction 1, are stored.
    for (int row = 0; row <= 512; ++row)
    {
        double sum = 0.0;
        for (int k = 0; k < 48; ++k)
            sum += table[row * 48 + k];
        ASSERT_NEAR (sum, 1.0, 1e-6) << row;
    }
    for (int k = 0; k < 48; ++k)
    {
        EXPECT_EQ (table[k], k == 23 ? 1.0f : 0.0f);
        // A fraction of 1 is one whole sample more delay, so the impulse moves from tap 23 to tap
        // 24. Both ends are compared exactly, which is what lets integer delays return the stored
        // sample unchanged.
        EXPECT_EQ (table[512 * 48 + k], k == 24 ? 1.0f : 0.0f);
    }
}

TEST (KernelSet, EveryInstructionSetAgreesWithTheBaseline)
{
    const auto& base = praxle::dsp::baselineKernelSet();
    std::vector<const praxle::dsp::KernelSet*> wide;
    // A getter returns null when this CPU lacks the instruction set.
    for (const auto* kernels : {praxle::dsp::avx2KernelSet(), praxle::dsp::avx512KernelSet()})
        if (kernels != nullptr)
            wide.push_back (kernels);
    if (wide.empty())
        GTEST_SKIP() << "CPU without AVX2/FMA";

    std::mt19937 rng (11);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    std::vector<float> samples (48);
    for (auto& s : samples)
        s = noise (rng);
    std::vector<float> a (32), signs (32, 1.0f), weightsL (32), weightsR (32);
    for (auto& x : a)
        x = noise (rng);
    for (int k = 0; k < 32; ++k)
    {
        // The two weight patterns differ, so a kernel that swapped or mixed the left and right
        // sums would not pass.
        weightsL[k] = k % 3 == 0 ? -1.0f : 1.0f;
        weightsR[k] = k % 5 == 0 ? 1.0f : -1.0f;
    }
    // hadamard32() overwrites its input, so each kernel set gets a fresh copy of a.
    std::vector<float> mixedBase = a;
    base.hadamard32 (mixedBase.data(), signs.data());
    float sumsBase[2];
    base.dotPair32 (a.data(), weightsL.data(), weightsR.data(), sumsBase);

    const float* table = praxle::dsp::FdnReadTable::oldestFirst();
    for (const auto* kernels : wide)
    {
        // The step of 37 samples 14 rows, from 0 to 481, instead of running through the whole
        // table.
        for (int row = 0; row < 512; row += 37)
        {
            const praxle::dsp::FdnTapSet set{samples.data(), table + row * 48, 0.37f};
            // Wider registers add the products in another order, and the rounding differs with it,
            // hence a tolerance.
            EXPECT_NEAR (kernels->fdnRead (set), base.fdnRead (set), 1e-5f) << kernels->name;
        }

        std::vector<float> mixed = a;
        kernels->hadamard32 (mixed.data(), signs.data());
        for (int k = 0; k < 32; ++k)
            EXPECT_NEAR (mixed[k], mixedBase[k], 1e-6f) << kernels->name;

        float sums[2];
        kernels->dotPair32 (a.data(), weightsL.data(), weightsR.data(), sums);
        EXPECT_NEAR (sums[0], sumsBase[0], 1e-5f) << kernels->name;
        EXPECT_NEAR (sums[1], sumsBase[1], 1e-5f) << kernels->name;
    }
}

/** Lines of several lengths, filled so that the write positions differ and some reads wrap the ring, with a
    delay per line that covers the clamped ends, integers, fractions and NaN. */
struct NoisyLineBank
{
    // bank holds raw pointers into the storage of these lines, so they must outlive its use and
    // must not be allocated again after the constructor.
    std::vector<DelayLine> lines = std::vector<DelayLine> (32);
    praxle::dsp::FdnLineBank bank;
    alignas (32) double delays[32];

    NoisyLineBank()
    {
        std::mt19937 rng (5);
        std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
        bank.table = praxle::dsp::FdnReadTable::oldestFirst();
        for (int k = 0; k < 32; ++k)
        {
            // The lengths cycle through 64, 128, 256 and 512, so neighbouring lines in one vector
            // register need different masks.
            lines[k].allocate (64u << (k % 4));
            for (int i = 0; i < 300 + 37 * k; ++i)
                lines[k].push (noise (rng));
            const auto length = static_cast<double> (lines[k].length());
            const double wanted[] = {
                3.0, 24.0, 30.5, length - 25.0, length + 10.0, 24.0 + 0.61 * k, length - 40.3, std::nan ("")};
            delays[k] = wanted[k % 8];
            bank.data[k] = lines[k].data();
            // Length - 1 is a valid wrap mask only because the lengths are powers of two.
            bank.mask[k] = static_cast<unsigned> (lines[k].length() - 1);
            bank.writeIndex[k] = static_cast<unsigned> (lines[k].writePosition());
            bank.longest[k] = length - 25.0;
        }
    }
};

// The baseline is in the list on every CPU, so tests that loop over it have at least one set to
// check.
std::vector<const praxle::dsp::KernelSet*> kernelSetsOfThisCpu()
{
    std::vector<const praxle::dsp::KernelSet*> sets;
    for (const auto* kernels :
         {&praxle::dsp::baselineKernelSet(), praxle::dsp::avx2KernelSet(), praxle::dsp::avx512KernelSet()})
        if (kernels != nullptr)
            sets.push_back (kernels);
    return sets;
}

TEST (KernelSet, LineBankReadsMatchTheSingleReadOfEveryLine)
{
    const NoisyLineBank lines;
    for (const auto* kernels : kernelSetsOfThisCpu())
    {
        alignas (32) float out[32];
        kernels->readLines32 (lines.bank, lines.delays, out);
        // readFdn() serves as the reference here, including its clamping and its treatment of NaN.
        for (int k = 0; k < 32; ++k)
            EXPECT_NEAR (out[k], lines.lines[k].readFdn (lines.delays[k]), 1e-5f)
                << kernels->name << " line " << k;
    }
}

TEST (KernelSet, ARunReadLineByLineIsBitIdenticalToItsSamplesReadOneByOne)
{
    // 13 samples: the last group of eight is partial; sample j reads at its own delays after j pushes.
    NoisyLineBank lines;
    constexpr int count = 13;
    // Indexed by sample, then line, while byLine below is indexed by line, then sample. The rows
    // are 32 wide in both, and only the first 13 samples are used.
    alignas (64) std::array<std::array<double, 32>, 32> delays{};
    for (int j = 0; j < count; ++j)
        for (int k = 0; k < 32; ++k)
            delays[j][k] = lines.delays[k] + 0.37 * j;
    for (const auto* kernels : kernelSetsOfThisCpu())
    {
        alignas (32) std::array<std::array<float, 32>, 32> byLine{};
        kernels->readLineRuns (lines.bank, delays[0].data(), count, byLine[0].data());
        // A copy, because the loop moves the write positions and the next kernel set must start
        // from the same ones.
        praxle::dsp::FdnLineBank advanced = lines.bank;
        for (int j = 0; j < count; ++j)
        {
            alignas (32) float bySample[32];
            kernels->readLines32 (advanced, delays[j].data(), bySample);
            for (int k = 0; k < 32; ++k)
            {
                EXPECT_EQ (byLine[k][j], bySample[k]) << kernels->name << " sample " << j << " line " << k;
                // Stands in for a push: the write position moves by one and wraps, but nothing is
                // stored. Both ways of reading therefore see the same ring contents.
                advanced.writeIndex[k] = (advanced.writeIndex[k] + 1) & advanced.mask[k];
            }
        }
    }
}

TEST (KernelSet, ModulationOverARunIsBitIdenticalToItsSamplesOneByOneAndKeepsThePitchBound)
{
    // Depths that the pitch bound holds back (the offsets chase 40 samples at 0.002 per sample) and ones
    // it leaves alone, and a size that changes inside the run.
    constexpr int count = 13;
    praxle::dsp::LineModulators start{};
    std::array<float, 32> lengths{};
    for (int k = 0; k < 32; ++k)
    {
        // The multiplier is odd, so the wrapped products are non-zero and differ from line to
        // line.
        start.rng[k] = start.seed[k] = 0x9e3779b9u * static_cast<unsigned> (k + 1);
        start.noise[k] = 0.1f * static_cast<float> (k % 7) - 0.3f;
        start.noiseCoef[k] = 0.02f + 0.01f * static_cast<float> (k % 5);
        start.noiseNorm[k] = 3.0f;
        start.offset[k] = 0.25 * (k % 3);
        lengths[k] = 700.0f + 37.0f * static_cast<float> (k);
    }
    std::array<double, count> depths{};
    std::array<float, count> scales{};
    for (int j = 0; j < count; ++j)
    {
        // The depth changes at sample 6 and the size at sample 9, so each change falls inside a
        // group of eight, not on its edge.
        depths[j] = j < 6 ? 40.0 : 0.05;
        scales[j] = j < 9 ? 1.0f : 1.25f;
    }

    for (const auto* kernels : kernelSetsOfThisCpu())
    {
        // modulate32() advances the state it is given, so the whole run and the stepped run each
        // start from their own copy.
        praxle::dsp::LineModulators whole = start;
        alignas (64) std::array<std::array<double, 32>, count> atOnce{};
        kernels->modulate32 (whole, depths.data(), scales.data(), lengths.data(), count, atOnce[0].data());

        praxle::dsp::LineModulators stepped = start;
        for (int j = 0; j < count; ++j)
        {
            alignas (64) std::array<double, 32> delays{};
            // Copied before the call, which overwrites the offsets; the difference is the step
            // made in this one sample.
            const std::array<double, 32> before = std::to_array (stepped.offset);
            kernels->modulate32 (stepped, &depths[j], &scales[j], lengths.data(), 1, delays.data());
            for (int k = 0; k < 32; ++k)
            {
                EXPECT_EQ (atOnce[j][k], delays[k]) << kernels->name << " sample " << j << " line " << k;
                // The bound is checked on the stepped run only, and the equal delays carry it over
                // to the whole run. The tiny factor allows for rounding in the subtraction.
                EXPECT_LE (std::abs (stepped.offset[k] - before[k]), start.maxStep * (1.0 + 1e-12))
                    << kernels->name << " sample " << j << " line " << k;
            }
        }
        for (int k = 0; k < 32; ++k)
        {
            // Equal delays are not enough: the state left behind must match as well, or the next
            // run would drift apart.
            EXPECT_EQ (whole.offset[k], stepped.offset[k]) << kernels->name << " line " << k;
            EXPECT_EQ (whole.noise[k], stepped.noise[k]) << kernels->name << " line " << k;
            EXPECT_EQ (whole.rng[k], stepped.rng[k]) << kernels->name << " line " << k;
        }
    }
}

TEST (KernelSet, HadamardMixIsOrthonormal)
{
    const auto& kernels = praxle::dsp::fastestKernelSet();
    std::vector<float> signs (32, 1.0f);
    std::vector<std::vector<float>> columns;
    for (int j = 0; j < 32; ++j)
    {
        std::vector<float> column (32, 0.0f);
        // A unit impulse on input j makes the output column j of the mixing matrix.
        column[j] = 1.0f;
        kernels.hadamard32 (column.data(), signs.data());
        columns.push_back (column);
    }
    for (int i = 0; i < 32; ++i)
        for (int j = 0; j < 32; ++j)
        {
            double dot = 0.0;
            for (int k = 0; k < 32; ++k)
                dot += static_cast<double> (columns[i][k]) * columns[j][k];
            // Columns of length 1 at right angles to each other mean that the mix keeps the signal
            // energy, so it adds no gain of its own to a feedback loop.
            ASSERT_NEAR (dot, i == j ? 1.0 : 0.0, 1e-6) << i << ", " << j;
        }
    // Natural (Sylvester) order: entry (i, j) has the sign of the parity of the common bits of i and j.
    EXPECT_GT (columns[3][3], 0.0f);
    // 3 and 1 share one bit, an odd count, so the entry is negative.
    EXPECT_LT (columns[3][1], 0.0f);
    EXPECT_LT (columns[3][2], 0.0f);
    // 7 and 6 share two bits, an even count, so the entry is positive.
    EXPECT_GT (columns[7][6], 0.0f);
    EXPECT_LT (columns[31][1], 0.0f);
}

TEST (StereoAllpass, WithoutFeedbackOrRotationItIsAPureDelay)
{
    StereoAllpass stage;
    stage.prepare (13, 17);
    std::vector<float> left, right;
    for (int n = 0; n < 40; ++n)
    {
        float l = n == 0 ? 1.0f : 0.0f;
        float r = n == 0 ? -1.0f : 0.0f;
        // A gain of 0 and a rotation with cosine 1 and sine 0 leave only the delays. Different
        // lengths and opposite signs would show any leak from one channel to the other.
        stage.process (l, r, 0.0f, 1.0f, 0.0f);
        left.push_back (l);
        right.push_back (r);
    }
    for (int n = 0; n < 40; ++n)
    {
        EXPECT_EQ (left[n], n == 13 ? 1.0f : 0.0f) << n;
        EXPECT_EQ (right[n], n == 17 ? -1.0f : 0.0f) << n;
    }
}

TEST (StereoAllpass, ImpulseResponseKeepsTheImpulseEnergy)
{
    for (const float gain : {-0.6f, 0.2f, 0.45f, 0.7f})
    {
        StereoAllpass stage;
        stage.prepare (23, 29);
        const float theta = 0.3f * (gain + 0.6f);
        double energy = 0.0;
        // Long enough for the tail to die out: at gain 0.7 the 29-sample delay goes round more
        // than 600 times, so what is cut off is far below the tolerance.
        for (int n = 0; n < 20000; ++n)
        {
            // 0.8 squared plus 0.6 squared is 1, so the summed output energy can be compared with
            // 1 directly. The energy is taken over both channels, because the rotation moves it
            // between them.
            float l = n == 0 ? 0.8f : 0.0f;
            float r = n == 0 ? 0.6f : 0.0f;
            stage.process (l, r, gain, std::cos (theta), std::sin (theta));
            energy += static_cast<double> (l) * l + static_cast<double> (r) * r;
        }
        EXPECT_NEAR (energy, 1.0, 1e-5) << "gain " << gain;
    }
}
