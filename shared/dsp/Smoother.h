#pragma once

#include "dsp/DspMath.h"

#include <concepts>

namespace praxle::dsp
{

/** How a glide ends: exactly on its target once within 1e-12 of it (relative to the target, at least 1),
    or approaching it for ever, as a plain one-pole does. */
enum class GlideEnd
{
    landsOnTarget,
    approaches
};

/** One-pole glide in precision T: each step moves `coef` of the way from `value` to `target`. */
template<std::floating_point T, GlideEnd end = GlideEnd::landsOnTarget>
struct BasicSmoother
{
    T value = 0;
    T target = 0;
    T coef = T (0.001);

    /** Advances one sample towards `target`. */
    void step() noexcept
    {
        // Most smoothers rest at their targets; the full step would leave the value unchanged.
        if (exactlyEqual (value, target))
            return;
        value += coef * (target - value);
        if constexpr (end == GlideEnd::landsOnTarget)
        {
            const T distance = value > target ? value - target : target - value;
            const T magnitude = target < 0 ? -target : target;
            if (distance <= T (1e-12) * (magnitude > 1 ? magnitude : T (1)))
                value = target;
        }
    }
};

/** One-pole glide in double precision that lands exactly on its target once within 1e-12 (relative). */
using Smoother = BasicSmoother<double>;

/** Two one-pole stages in cascade; the second follows the first rounded to float, so the output settles
    exactly. */
template<std::floating_point T, GlideEnd end = GlideEnd::landsOnTarget>
class BasicTwoStageSmoother
{
public:
    BasicTwoStageSmoother() = default;
    /** Both stages resting at `value`. */
    explicit BasicTwoStageSmoother (T value) noexcept { snapTo (value); }

    /** Sets the coefficient of both stages. */
    void setCoefficient (T coef) noexcept
    {
        stage1.coef = coef;
        stage2.coef = coef;
    }
    /** Sets where the first stage glides to. */
    void setTarget (T target) noexcept { stage1.target = target; }
    /** Jumps both stages (values and targets) to `value`, so the next sample uses it at once. */
    void snapTo (T value) noexcept
    {
        stage1.value = stage1.target = value;
        stage2.value = stage2.target = value;
    }
    /** Zeroes every value and target, keeping the coefficients. */
    void clear() noexcept { snapTo (0); }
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
    T target() const noexcept { return stage1.target; }
    /** True while either stage's value lies above `level`: the glide has not yet come down to it. */
    bool above (T level) const noexcept { return stage1.value > level || stage2.value > level; }

private:
    BasicSmoother<T, end> stage1;
    BasicSmoother<T, end> stage2;
};

/** The two-stage glide of the controls, in double precision, landing exactly on its target. */
using TwoStageSmoother = BasicTwoStageSmoother<double>;

} // namespace praxle::dsp
