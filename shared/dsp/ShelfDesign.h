#pragma once

namespace praxle::dsp
{

/** A first-order shelf in zero-delay one-pole form: `p` is the lowpass coefficient, `q` the fraction of
    the shelf's log gain that remains at the Nyquist frequency. */
struct ShelfCoefficient
{
    double p;
    double q;
};

/** Designs a shelf whose log-magnitude follows x / (1 + (f / crossoverHz)^2) at DC, at the crossover and at
    Nyquist; `logGain` is x in nepers (x = -d for a low shelf of DC log gain d, x = +d for a high shelf).
    The crossover is held within 10 Hz ... 0.45 * sampleRate. */
ShelfCoefficient designShelf (double crossoverHz, double sampleRate, double logGain);

/** The loop filter's design: per-section shelf log gains d1 (low) and d2 (high), their shelves, and the
    broadband log gain lmid, all per pass through a loop. */
struct LoopFilterDesign
{
    double d1;
    ShelfCoefficient low;
    double d2;
    ShelfCoefficient high;
    double lmid;
};

/** Number of low/high shelf section pairs in a loop filter; the shelves' log gains are split among them. */
inline constexpr int loopFilterSections = 4;

/** Designs the loop filter that makes a loop of `loopSeconds` decay by 60 dB in decayLow seconds at DC,
    decayMid between the crossovers and towards decayHigh near Nyquist (crossovers in Hz). */
LoopFilterDesign designLoopFilter (double loopSeconds, double decayLow, double decayMid, double decayHigh,
                                   double lowXover, double highXover, double sampleRate);

} // namespace praxle::dsp
