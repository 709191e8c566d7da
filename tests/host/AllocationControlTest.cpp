// The allocation counter must see the loaded plug-in's own allocations, or "no allocation
// in processBlock" would prove nothing: preparing the plug-in sizes its delay lines, which
// the counter has to see.
#include "HostFixture.h"
#include "HostOptions.h"
#include "PluginWindow.h"

#include "support/AllocationCounter.h"

#include <dlfcn.h>

namespace praxle::host
{
namespace
{
using AllocationControl = HostFixture;

/** The start of the loaded object that holds the address. */
const void* objectHolding (const void* address)
{
    Dl_info info{};
    return dladdr (address, &info) != 0 ? info.dli_fbase : nullptr;
}
} // namespace

TEST_F (AllocationControl, OperatorNewResolvesToTheCountingOneInThisExecutable)
{
    // A loaded library binds operator new to the first definition in the global scope;
    // that must be the counting one in this executable, not the C++ library's.
    const auto* globalNew = dlsym (RTLD_DEFAULT, "_Znwm");
    ASSERT_NE (globalNew, nullptr);
    EXPECT_EQ (objectHolding (globalNew), objectHolding (reinterpret_cast<const void*> (&objectHolding)));
}

TEST_F (AllocationControl, TheCounterSeesThePlugInsAllocationsInPrepareToPlay)
{
    praxle::test::AllocationCounter counter;
    plugin().prepareToPlay (96000.0, 4096);
    EXPECT_GT (counter.count(), 0u)
        << hosted->formatName() << ": the plug-in does not allocate through this executable's operator new";
}

} // namespace praxle::host

namespace praxle::host
{

TEST_F (AllocationControl, TheCounterSeesThePlugInsAllocationsWhenItMakesItsEditor)
{
    if (! displayAvailable())
        GTEST_SKIP() << "DISPLAY is not set: the editor needs an X display (run under xvfb-run)";

    PluginWindow window;
    juce::AudioProcessorEditor* editor = nullptr;
    {
        praxle::test::AllocationCounter counter;
        editor = plugin().createEditorAndMakeActive();
        EXPECT_GT (counter.count(), 0u) << hosted->formatName();
    }
    ASSERT_NE (editor, nullptr) << hosted->formatName();
    window.show (editor);
}

} // namespace praxle::host
