#pragma once

#include <fstream>
#include <iostream>
#include <string>

namespace tollivar
{
/** The command line of a tool that writes one page file: its only argument is the file to
    write, which receives text. Returns the process's exit status: 2 for a wrong command line,
    1 when the file could not be written. */
inline int writePageFile (int argc, char** argv, const char* toolName, const std::string& text)
{
    if (argc != 2)
    {
        std::cerr << "usage: " << toolName << " OUTPUT.js\n";
        return 2;
    }
    std::ofstream out (argv[1], std::ios::binary);
    out << text;
    return out.good() ? 0 : 1;
}
} // namespace tollivar
