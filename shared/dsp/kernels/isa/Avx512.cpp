// The kernel set built with AVX-512 (F, VL, DQ) and FMA; reached only through avx512KernelSet() after a CPU
// check. The kernels go into this unit's anonymous namespace, so that the linker never takes this unit's
// copy of one for a caller on an older CPU.
#include "dsp/kernels/isa/InstructionSets.h"

#include <immintrin.h> // the one widening of floats to doubles in ModulationKernels.h that GCC splits in halves

namespace
{
#include "dsp/kernels/NamedKernelSet.h"
} // namespace

namespace praxle::dsp
{

const KernelSet& avx512KernelSetUnchecked()
{
    static constexpr KernelSet kernels = kernelSetNamed ("avx512");
    return kernels;
}

} // namespace praxle::dsp
