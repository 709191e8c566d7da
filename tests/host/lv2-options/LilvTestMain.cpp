// The lilv host's tests: the built LV2 as a small host that speaks only LV2 drives it.
//
//   praxle_lv2_options_host --gtest_... BUNDLE_FOLDER CORPUS_FOLDER
#include "LilvTestSettings.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace praxle::test::lv2
{
std::string bundleFolder;
std::string corpusFolder;
} // namespace praxle::test::lv2

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    if (argc != 3)
    {
        std::fprintf (stderr, "usage: praxle_lv2_options_host BUNDLE_FOLDER CORPUS_FOLDER\n");
        return 2;
    }
    praxle::test::lv2::bundleFolder = argv[1];
    praxle::test::lv2::corpusFolder = argv[2];
    return RUN_ALL_TESTS();
}
