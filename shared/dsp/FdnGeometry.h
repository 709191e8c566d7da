#pragma once

// The shape of a feedback network and of its band-limited read, in one place: the delay lines, the read
// table, the kernel sets and the engine all size themselves from these numbers.

#include <cstddef>
#include <cstdint>

namespace praxle::dsp
{

/** Feedback delay lines per engine; also the lane count of every per-line kernel. */
inline constexpr int fdnLineCount = 32;

/** Taps of the band-limited read of a feedback line. */
inline constexpr int fdnReadTaps = 48;

/** Tap that sits at the integer part of the delay; the taps before it read newer samples. */
inline constexpr int fdnCentreTap = 23;

/** Samples by which the oldest tap lies beyond the integer part of the delay. */
inline constexpr int fdnOldestTapBeyondDelay = fdnReadTaps - 1 - fdnCentreTap;

/** Shortest delay of a band-limited read, samples: its newest tap is then the last sample pushed. */
inline constexpr double fdnShortestDelaySamples = fdnCentreTap + 1;

/** A band-limited read is held to ring length minus this many samples, so that its oldest tap never
    reaches the slot that the next push writes. */
inline constexpr double fdnEndMarginSamples = fdnOldestTapBeyondDelay + 1;

/** Read-table rows per sample of fractional delay; the table holds one more row, the next integer delay. */
inline constexpr int fdnFractionSteps = 512;

/** Samples a feedback line holds beyond its longest nominal delay: the read's end margin plus room for
    the pitch-bounded modulation offset. */
inline constexpr std::size_t fdnLineGuardSamples = 66;

static_assert (fdnOldestTapBeyondDelay == 24 && static_cast<int> (fdnShortestDelaySamples) == 24 &&
               static_cast<int> (fdnEndMarginSamples) == 25);
static_assert (fdnLineGuardSamples >= fdnEndMarginSamples, "a line must hold the read's end margin");
// The engine keeps per-line flags (loop filters still gliding, filters awaiting a new target) in one
// 32-bit word, one bit per line.
static_assert (fdnLineCount <= 32, "per-line bit masks are 32-bit words");
// The kernels process the lines in groups of eight lanes and the mixing butterflies assume 32.
static_assert (fdnLineCount == 32, "the Hadamard butterflies of the kernels are written for 32 lines");

} // namespace praxle::dsp
