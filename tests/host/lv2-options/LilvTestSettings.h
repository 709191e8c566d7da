#pragma once

#include <string>

/** What the lilv host's tests were given on the command line. */
namespace praxle::test::lv2
{
/** The built LV2 bundle. */
extern std::string bundleFolder;
/** The saved corpus (tests/saved-corpus). */
extern std::string corpusFolder;
} // namespace praxle::test::lv2
