#include "HostOptions.h"
#include "WindowManagerAtoms.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// The test runner's thread becomes the framework's message thread, as a host's main
// thread is: plug-ins are created, programs and state are set and editors are opened on it.
int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    if (! praxle::host::hostOptions().parse (argc, argv))
        return 2;
    const praxle::host::WindowManagerAtoms windowManagerAtoms;
    juce::ScopedJuceInitialiser_GUI framework;
    return RUN_ALL_TESTS();
}
