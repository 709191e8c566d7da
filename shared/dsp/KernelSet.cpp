// Picks the kernel set this CPU runs, once, from the features it reports.
#include "dsp/KernelSet.h"

#include "dsp/kernels/isa/InstructionSets.h"

namespace praxle::dsp
{

const KernelSet* avx2KernelSet()
{
    static const bool supported = []
    {
        // Loads the feature data the query below reads, since a static initialiser can get here
        // before the runtime has.
        __builtin_cpu_init();
        return __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma");
    }();
    // Code built for AVX2 would fault on a CPU without it, so callers must test for null.
    return supported ? &avx2KernelSetUnchecked() : nullptr;
}

const KernelSet* avx512KernelSet()
{
    static const bool supported = []
    {
        __builtin_cpu_init();
        return __builtin_cpu_supports ("avx512f") && __builtin_cpu_supports ("avx512vl") &&
               __builtin_cpu_supports ("avx512dq") && __builtin_cpu_supports ("fma");
    }();
    return supported ? &avx512KernelSetUnchecked() : nullptr;
}

const KernelSet& fastestKernelSet()
{
    static const KernelSet& chosen = []() -> const KernelSet&
    {
        // Widest first: with AVX2 and FMA but no AVX-512 this yields null and the next test
        // returns; the baseline needs no test.
        if (const auto* widest = avx512KernelSet())
            return *widest;
        if (const auto* avx2 = avx2KernelSet())
            return *avx2;
        return baselineKernelSet();
    }();
    return chosen;
}

} // namespace praxle::dsp
