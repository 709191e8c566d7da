#pragma once

// The kernel set of the including instruction-set unit: every job's kernels, by name. For the anonymous
// namespace of that unit (see VectorLanes.h); includes only the job files. KernelSet.h, which declares
// the set, is included by the unit at file scope.

#include "dsp/kernels/LoopFilterKernels.h"
#include "dsp/kernels/MixKernels.h"
#include "dsp/kernels/ModulationKernels.h"
#include "dsp/kernels/ReadKernels.h"

/** This unit's kernels under the name of its instruction set. Each field is set by name, and the units are
    compiled with missing initialisers as errors, so a field added to KernelSet cannot be left out. */
constexpr ::praxle::dsp::KernelSet kernelSetNamed (const char* instructionSet)
{
    return {
        .name = instructionSet,
        .fdnRead = fdnReadKernel,
        .readLines32 = readLines32Kernel,
        .readLineRuns = readLineRunsKernel,
        .readPlanned32 = readPlanned32Kernel,
        .loopFilters32 = loopFilters32Kernel,
        .hadamard32 = hadamard32Kernel,
        .dotPair32 = dotPair32Kernel,
        .linesFromSamples = linesFromSamplesKernel,
        .modulate32 = modulate32Kernel,
    };
}
