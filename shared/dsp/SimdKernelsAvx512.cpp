// Built with AVX-512 enabled; only reached through avx512Kernels() after a CPU check.
#include "dsp/SimdKernels.h"

namespace
{
#include "dsp/SimdKernelsImpl.h"
} // namespace

namespace praxle::dsp
{

const SimdKernels& avx512KernelTable()
{
    static const SimdKernels kernels{
        "avx512",         fdnReadKernel,   readLines32Kernel,      loopFilters32Kernel,
        hadamard32Kernel, dotPair32Kernel, linesFromSamplesKernel, modulate32Kernel};
    return kernels;
}

} // namespace praxle::dsp
