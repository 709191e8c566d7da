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
    static constexpr SimdKernels kernels = kernelTableNamed ("avx512");
    return kernels;
}

} // namespace praxle::dsp
