// The CLAP test host: loads one .clap (--plugin PATH) and runs the checks on it; --ours adds
// the checks of Tollivar's own behaviour.
#include "HostOptions.h"
#include "HostWindow.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>

namespace
{
/** A home folder of the run's own, set before the plug-in loads and removed after: the preset
    tests write user presets and the preset lock's setting where the plug-in keeps them, which
    must never be the user's own. */
class OwnHomeFolder
{
public:
    OwnHomeFolder()
    {
        char name[] = "/tmp/praxle-clap-home-XXXXXX";
        if (mkdtemp (name) == nullptr)
            return;
        folder = name;
        setenv ("HOME", name, 1);
    }
    ~OwnHomeFolder()
    {
        std::error_code ignored;
        if (! folder.empty())
            std::filesystem::remove_all (folder, ignored);
    }
    OwnHomeFolder (const OwnHomeFolder&) = delete;
    OwnHomeFolder& operator= (const OwnHomeFolder&) = delete;

    bool isValid() const { return ! folder.empty(); }

private:
    std::filesystem::path folder;
};
} // namespace

int main (int argc, char** argv)
{
    const OwnHomeFolder home;
    testing::InitGoogleTest (&argc, argv);
    if (! home.isValid() || ! praxle::clapHost::parseOptions (argc, argv))
    {
        std::cerr << "usage: praxle_clap_host --plugin FILE.clap [--ours] [gtest options]\n";
        return 2;
    }
    praxle::clapHost::HostWindow::tolerateErrors();
    return RUN_ALL_TESTS();
}
