#include "dsp/SimdKernels.h"

namespace
{
#include "dsp/SimdKernelsImpl.h"
} // namespace

namespace praxle::dsp
{

const SimdKernels& baselineKernels()
{
    static const SimdKernels kernels{
        "sse2",           fdnReadKernel,   readLines32Kernel,      loopFilters32Kernel,
        hadamard32Kernel, dotPair32Kernel, linesFromSamplesKernel, modulate32Kernel};
    return kernels;
}

} // namespace praxle::dsp
