#pragma once

namespace praxle::clap
{
/** The plug-in's table for the CLAP extension id, or null for one it does not implement. The
    tables are shared by every instance; each call finds its instance through the plug-in pointer. */
const void* extension (const char* id);
} // namespace praxle::clap
