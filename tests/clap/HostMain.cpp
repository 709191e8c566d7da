// The CLAP test host: loads one .clap (--plugin PATH) and runs the checks on it; --ours adds
// the checks of Tollivar's own behaviour.
#include "HostOptions.h"
#include "HostWindow.h"

#include <gtest/gtest.h>

#include <iostream>

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    if (! praxle::clapHost::parseOptions (argc, argv))
    {
        std::cerr << "usage: praxle_clap_host --plugin FILE.clap [--ours] [gtest options]\n";
        return 2;
    }
    praxle::clapHost::HostWindow::tolerateErrors();
    return RUN_ALL_TESTS();
}
