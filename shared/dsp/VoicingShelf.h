#pragma once

namespace praxle::dsp
{

/** First-order shelf in zero-delay one-pole form, in double precision: the lowpassed part of the signal
    gets `lowGain`, the rest `highGain`. Default-constructed it passes the signal unchanged. */
struct ShelfFilter
{
    double coef = 0.0;     // one-pole coefficient G = g / (1 + g), g = tan(pi * corner / fs)
    double lowGain = 1.0;  // gain at DC
    double highGain = 1.0; // gain at Nyquist
    double state = 0.0;

    /** Filters one sample. */
    double process (double x) noexcept
    {
        const double v = (x - state) * coef;
        const double lowpassed = state + v;
        state = lowpassed + v;
        return lowpassed * lowGain + (x - lowpassed) * highGain;
    }

    /** The one-pole coefficient G = g / (1 + g), g = tan(pi * cornerHz / sampleRateHz), that puts this
        filter form's prewarped corner at `cornerHz`. */
    static double coefficientFor (double cornerHz, double sampleRateHz);
};

} // namespace praxle::dsp
