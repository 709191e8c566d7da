#include "dsp/Smoother.h"

#include <algorithm>
#include <cmath>

namespace praxle::dsp
{

double onePoleCoefficient (double seconds, double sampleRate)
{
    return 1.0 - std::exp (-1.0 / std::max (seconds * sampleRate, 1.0));
}

void TwoStageSmoother::setCoefficient (double coef) noexcept
{
    stage1.coef = coef;
    stage2.coef = coef;
}

void TwoStageSmoother::snapTo (double newValue) noexcept
{
    stage1.value = stage1.target = newValue;
    stage2.value = stage2.target = newValue;
}

} // namespace praxle::dsp
