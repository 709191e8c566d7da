/*
 * Asks the CPU once which instruction sets it supports, then keeps handing out the widest usable
 * kernel table, with the baseline as last resort.
 */
#include "dsp/SimdKernels.h"

namespace praxle::dsp
{

// Their units are built for wider instruction sets, so call neither before its CPU check has
// passed.
const SimdKernels& avx2KernelTable();
const SimdKernels& avx512KernelTable();

const SimdKernels* avx2Kernels()
{
    static const bool supported = []
    {
        // Fills the data __builtin_cpu_supports reads, in case a static constructor gets here
        // first.
        __builtin_cpu_init();
        return __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma");
    }();
    return supported ? &avx2KernelTable() : nullptr;
}

const SimdKernels* avx512Kernels()
{
    static const bool supported = []
    {
        __builtin_cpu_init();
        return __builtin_cpu_supports ("avx512f") && __builtin_cpu_supports ("avx512vl") &&
               __builtin_cpu_supports ("avx512dq") && __builtin_cpu_supports ("fma");
    }();
    return supported ? &avx512KernelTable() : nullptr;
}

const SimdKernels& simdKernels()
{
    static const SimdKernels& chosen = []() -> const SimdKernels&
    {
        if (const auto* widest = avx512Kernels())
            return *widest;
        if (const auto* avx2 = avx2Kernels())
            return *avx2;
        return baselineKernels();
    }();
    return chosen;
}

} // namespace praxle::dsp
