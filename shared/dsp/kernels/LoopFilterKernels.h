#pragma once

// The 32 three-band loop filters of the kernel set, on the sections ThreeBandDecay runs one lane at a
// time. For the anonymous namespace of an instruction-set unit (see VectorLanes.h). It includes the
// shared lane helpers and LoopFilterSections.h, which is written to be included inside a namespace:
// so the filters instantiated here for this unit's vectors stay this unit's own.

#include "dsp/LoopFilterSections.h"
#include "dsp/kernels/VectorLanes.h"

// The loop filters take a register of lanes at a time with AVX-512, sixteen: a group's 7 coefficients and 8
// states then fill 15 of its 32 registers. The other sets take eight lanes, as the rest of the kernels.
constexpr int filterLanes = registerFloats == 16 ? 16 : 8;
using FilterLanes = float __attribute__ ((vector_size (4 * filterLanes)));

inline void loopFilters32Kernel (float* rows, int count, const float* coefficients, float* state)
{
    // A group of lanes at a time through the whole run, so that its coefficients and states stay in
    // registers; the groups are independent, so the processor overlaps their chains through the sections.
    for (int lane = 0; lane < fdnLineCount; lane += filterLanes)
    {
        const auto row = [lane] (const float* from, int i)
        { return loadLanes<FilterLanes> (from + fdnLineCount * i + lane); };
        const praxle::dsp::LoopFilterCoefficients<FilterLanes> k{
            row (coefficients, 0), row (coefficients, 1), row (coefficients, 2), row (coefficients, 3),
            row (coefficients, 4), row (coefficients, 5), row (coefficients, 6)};
        FilterLanes lanes[8];
        for (int i = 0; i < 8; ++i)
            lanes[i] = row (state, i);
        for (int sample = 0; sample < count; ++sample)
        {
            float* io = rows + fdnLineCount * sample + lane;
            storeLanes (io, praxle::dsp::runLoopFilterSections (loadLanes<FilterLanes> (io), k, lanes));
        }
        for (int i = 0; i < 8; ++i)
            storeLanes (state + fdnLineCount * i + lane, lanes[i]);
    }
}
