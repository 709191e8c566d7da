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
    static constexpr SimdKernels kernels = kernelTableNamed ("avx2");
    return kernels;
}

} // namespace praxle::dsp
