/*
 * Prints the benchmark's results to standard output as a fixed-width table: the header lines, the
 * column titles, one line per row in the order given, then a legend. The figures arrive already
 * computed, and only the output level may be replaced by a word.
 */
#include "Report.h"

#include <cmath>
#include <cstdio>

namespace praxle::bench
{
namespace
{
std::string levelText (const ReportRow& row)
{
    // Tested first because an infinite mean square also gives an infinite level, which the next
    // test would report as silent.
    if (! row.outputFinite)
        return "NON-FINITE";
    // A mean square of zero has a logarithm of minus infinity.
    if (std::isinf (row.outputDbfs))
        return "silent";
    char text[16];
    std::snprintf (text, sizeof (text), "%.1f", row.outputDbfs);
    return text;
}
} // namespace

void printReport (const std::vector<std::string>& headerLines, const std::vector<ReportRow>& rows)
{
    for (const auto& line : headerLines)
        std::printf ("%s\n", line.c_str());
    // The column widths here must match those of the row format below.
    std::printf ("\n%-9s %-24s %9s %17s %9s %8s %8s %9s\n", "scenario", "plug-in", "ns/frame", "quartiles",
                 "wall", "x peer", "x own", "out dBFS");
    for (const auto& row : rows)
    {
        char quartiles[32];
        std::snprintf (quartiles, sizeof (quartiles), "%.1f-%.1f", row.cpuNsPerFrame.lower,
                       row.cpuNsPerFrame.upper);
        std::printf ("%-9s %-24s %9.1f %17s %9.1f %8.3f %8.3f %9s\n", row.scenario.c_str(),
                     row.plugin.c_str(), row.cpuNsPerFrame.median, quartiles, row.wallNsPerFrame,
                     row.timesPeerNoise, row.timesOwnNoise, levelText (row).c_str());
    }
    std::printf (
        "\nns/frame: median thread CPU time per stereo frame, with the quartiles over the chunks; wall:\n"
        "median wall-clock time; x peer: ns/frame over the peer's on noise; x own: over the same\n"
        "plug-in's on noise; out dBFS: RMS of the last block of every chunk.\n");
}
} // namespace praxle::bench
