#pragma once

#include "dsp/DspMath.h"

namespace praxle::dsp
{

/** One-pole glide in double precision that lands exactly on its target once within 1e-12 (relative). */
struct Smoother
{
    double value = 0.0;
    double target = 0.0;
    double coef = 0.001;

    /** Advances one sample towards `target`. */
    void step() noexcept
    {
        // Most smoothers rest at their targets; the full step would leave the value unchanged.
        if (value == target)
            return;
        value += coef * (target - value);
        const double distance = value > target ? value - target : target - value;
        const double magnitude = target < 0.0 ? -target : target;
        if (distance <= 1e-12 * (magnitude > 1.0 ? magnitude : 1.0))
            value = target;
    }
};

/** Two one-pole stages in cascade; the second follows the first rounded to float, so the output settles
 * exactly. */
class TwoStageSmoother
{
public:
    /** Sets the coefficient of both stages. */
    void setCoefficient (double coef) noexcept;
    /** Sets where the first stage glides to. */
    void setTarget (double target) noexcept { stage1.target = target; }
    /** Jumps both stages (values and targets) to `value`, so the next sample uses it at once. */
    void snapTo (double value) noexcept;
    /** Zeroes every value and target, keeping the coefficients. */
    void clear() noexcept { snapTo (0.0); }
    /** Advances one sample and returns the smoothed value. */
    float next() noexcept
    {
        stage1.step();
        stage2.target = static_cast<float> (stage1.value);
        stage2.step();
        return static_cast<float> (stage2.value);
    }
    /** The smoothed value without advancing. */
    float current() const noexcept { return static_cast<float> (stage2.value); }
    /** Where the first stage glides to. */
    double target() const noexcept { return stage1.target; }
    /** True while either stage's value lies above `level`: the glide has not yet come down to it. */
    bool above (double level) const noexcept { return stage1.value > level || stage2.value > level; }

private:
    Smoother stage1;
    Smoother stage2;
};

} // namespace praxle::dsp
