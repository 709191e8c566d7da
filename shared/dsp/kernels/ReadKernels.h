#pragma once

// The band-limited reads of the kernel set: one read, the 32 lines of a sample, the planned 32 and a
// run line by line. For the anonymous namespace of an instruction-set unit (see VectorLanes.h);
// includes only the other read files.

#include "dsp/kernels/ReadLaneSums.h"
#include "dsp/kernels/ReadPlanning.h"
#include "dsp/kernels/ReadTaps.h"

inline float fdnReadKernel (const ::praxle::dsp::FdnTapSet& set)
{
    const RowProducts products = rowProducts (set.samples, set.row);
    return sumLanes (products.fromRow + set.t * (products.fromNext - products.fromRow));
}

inline void readPlanned32Kernel (const ::praxle::dsp::FdnReadPlan& plan, float* out)
{
    readPlannedGroups (plan, fdnLineCount / 8, out);
}

inline void readLines32Kernel (const ::praxle::dsp::FdnLineBank& bank, const double* delays, float* out)
{
    ::praxle::dsp::FdnReadPlan plan;
    planReads (bank, delays, plan);
    readPlanned32Kernel (plan, out);
}

// One line at a time, so that a line's window and read-table rows are still in L1 when its next sample
// reads them; the reads of a sample across the lines would have evicted them. Each read is computed exactly
// as readLines32 computes it.
inline void readLineRunsKernel (const ::praxle::dsp::FdnLineBank& bank, const double* delays, int count,
                                float* out)
{
    const int groups = (count + 7) / 8;
    // Each line's reads are planned while the line before is read, so that they never wait on the stores
    // of their own plan.
    LineRunPlan plans[2];
    planLineRun (bank, delays, 8 * groups, 0, plans[0]);
    for (int line = 0; line < fdnLineCount; ++line)
    {
        if (line + 1 < fdnLineCount)
            planLineRun (bank, delays, 8 * groups, line + 1, plans[(line + 1) % 2]);
        readPlannedGroups (plans[line % 2], groups, out + line * fdnLineCount);
    }
}
