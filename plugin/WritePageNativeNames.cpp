// Writes the shared page's list of the frame's native function names, praxle-native-names.js, from
// the frame's own table (praxle::NativeFunctions::table), so the page binds exactly the functions
// the editor registers. The build writes it beside itself; a test checks that the committed
// plugin/ui/praxle/praxle-native-names.js is the same text.
//   tollivar_page_native_names OUTPUT.js
#include "PageFileMain.h"
#include "editor/NativeFunctions.h"

#include <string>

namespace
{
std::string script()
{
    std::string names;
    for (const auto& entry : praxle::NativeFunctions::table)
        names += "  \"" + std::string (entry.name) + "\",\n";
    return "// The names of the frame's native functions, in the order the editor registers them, written by "
           "the\n"
           "// build from the frame's table (NativeFunctions::table in shared/editor/NativeFunctions.cpp): "
           "change\n"
           "// the table, not this file. The runtime binds these and whatever else the processor offers (an\n"
           "// effect's own functions, registered after them); the development back end stands in for these\n"
           "// and for the ones its page gives it.\n"
           "\n"
           "/** The frame's native function names, in registration order. */\n"
           "export const NATIVE_FUNCTION_NAMES = Object.freeze([\n" +
           names + "]);\n";
}
} // namespace

int main (int argc, char** argv)
{
    return tollivar::writePageFile (argc, argv, "tollivar_page_native_names", script());
}
