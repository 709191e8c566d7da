#include "dsp/SimdKernels.h"

namespace praxle::dsp
{

const SimdKernels& avx2KernelTable ();

const SimdKernels* avx2Kernels ()
{
    static const bool supported = []
    {
        __builtin_cpu_init ();
        return __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma");
    }();
    return supported ? &avx2KernelTable () : nullptr;
}

const SimdKernels& simdKernels ()
{
    static const SimdKernels& chosen = avx2Kernels () != nullptr ? *avx2Kernels () : baselineKernels ();
    return chosen;
}

} // namespace praxle::dsp
