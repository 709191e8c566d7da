// The baseline kernel set, built for SSE2 alone, which every x86-64 runs. The kernels go into this unit's
// anonymous namespace, so that the linker never takes a wider unit's copy of one for this one's callers.
#include "dsp/kernels/isa/InstructionSets.h"

namespace
{
#include "dsp/kernels/NamedKernelSet.h"
} // namespace

namespace praxle::dsp
{

const KernelSet& baselineKernelSet()
{
    static constexpr KernelSet kernels = kernelSetNamed ("sse2");
    return kernels;
}

} // namespace praxle::dsp
