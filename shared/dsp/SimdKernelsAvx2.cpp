// Built with AVX2 and FMA enabled; only reached through avx2Kernels() after a CPU check.
#include "dsp/SimdKernels.h"

namespace
{
#include "dsp/SimdKernelsImpl.h"
} // namespace

namespace praxle::dsp
{

const SimdKernels& avx2KernelTable()
{
    static const SimdKernels kernels{
        "avx2",           fdnReadKernel,   readLines32Kernel,      loopFilters32Kernel,
        hadamard32Kernel, dotPair32Kernel, linesFromSamplesKernel, modulate32Kernel};
    return kernels;
}

} // namespace praxle::dsp
