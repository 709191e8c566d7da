/*
 * Compiles the shared kernel bodies into the table used without a CPU check.
 */
#include "dsp/SimdKernels.h"

namespace
{
#include "dsp/SimdKernelsImpl.h"
} // namespace

namespace praxle::dsp
{

const SimdKernels& baselineKernels()
{
    static constexpr SimdKernels kernels = kernelTableNamed ("sse2");
    return kernels;
}

} // namespace praxle::dsp
