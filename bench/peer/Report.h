// The benchmark's table: one row per plug-in and scenario, absolute and relative figures.
#pragma once

#include "ChunkStats.h"

#include <string>
#include <vector>

namespace praxle::bench
{
struct ReportRow
{
    std::string scenario;
    std::string plugin;
    /** Thread CPU time per stereo frame over the chunks, in ns. */
    Quartiles cpuNsPerFrame;
    /** Median wall-clock time per stereo frame, in ns: above the CPU time when others took the core. */
    double wallNsPerFrame = 0.0;
    /** The CPU median as a multiple of the peer's median on noise. */
    double timesPeerNoise = 0.0;
    /** The CPU median as a multiple of the same plug-in's median on noise. */
    double timesOwnNoise = 0.0;
    /** RMS level of the sampled output blocks in dBFS; minus infinity when they were silent. */
    double outputDbfs = 0.0;
    bool outputFinite = true;
};

void printReport (const std::vector<std::string>& headerLines, const std::vector<ReportRow>& rows);
} // namespace praxle::bench
