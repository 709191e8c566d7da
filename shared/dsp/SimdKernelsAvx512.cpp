// Built with AVX-512 enabled; only reached through avx512Kernels() after a CPU check.
#include "dsp/SimdKernels.h"

#include <immintrin.h> // one widening of floats to doubles that GCC's vector extension splits in halves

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
