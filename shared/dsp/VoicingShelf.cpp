#include "dsp/VoicingShelf.h"

#include <cmath>

namespace praxle::dsp
{

double ShelfFilter::coefficientFor (double radiansPerSecond, double sampleRate)
{
    const double g = std::tan (radiansPerSecond / sampleRate);
    return g / (1.0 + g);
}

} // namespace praxle::dsp
