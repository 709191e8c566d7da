#pragma once

#include "dsp/KernelSet.h"

namespace praxle::dsp
{

// The kernel sets the wider instruction-set units compile. They run only on a CPU with those sets, so
// only avx2KernelSet() and avx512KernelSet() reach them, after their CPU checks; the baseline set is
// public (baselineKernelSet()).

/** The kernels of isa/Avx2.cpp: AVX2 with FMA. */
const KernelSet& avx2KernelSetUnchecked();

/** The kernels of isa/Avx512.cpp: AVX-512 F, VL and DQ with FMA. */
const KernelSet& avx512KernelSetUnchecked();

} // namespace praxle::dsp
