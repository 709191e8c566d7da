// The kernel set built with AVX2 and FMA; reached only through avx2KernelSet() after a CPU check. The
// kernels go into this unit's anonymous namespace, so that the linker never takes this unit's copy of one
// for a caller on an older CPU.
#include "dsp/kernels/isa/InstructionSets.h"

namespace
{
#include "dsp/kernels/NamedKernelSet.h"
} // namespace

namespace praxle::dsp
{

const KernelSet& avx2KernelSetUnchecked()
{
    static constexpr KernelSet kernels = kernelSetNamed ("avx2");
    return kernels;
}

} // namespace praxle::dsp
