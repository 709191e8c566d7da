/*
 * Gives both glide stages one coefficient, or one resting value.
 */
#include "dsp/Smoother.h"

namespace praxle::dsp
{

void TwoStageSmoother::setCoefficient (double coef) noexcept
{
    stage1.coef = coef;
    stage2.coef = coef;
}

void TwoStageSmoother::snapTo (double newValue) noexcept
{
    // With value equal to target, step() returns early.
    stage1.value = stage1.target = newValue;
    stage2.value = stage2.target = newValue;
}

} // namespace praxle::dsp
