/*
 * Derives a shelf's coefficient; a corner at a quarter of the sample rate gives 0.5.
 */
#include "dsp/VoicingShelf.h"

#include <cmath>
#include <numbers>

namespace praxle::dsp
{

double ShelfFilter::coefficientFor (double cornerHz, double sampleRateHz)
{
    const double g = std::tan (std::numbers::pi * cornerHz / sampleRateHz);
    return g / (1.0 + g);
}

} // namespace praxle::dsp
