// A reopened session sounds as it was saved, whichever order the host uses to bring the
// plug-in back, and the host's controls show the plug-in's own values afterwards.
//
// A host that remembers the program the user last picked selects it again while it opens
// the session: on the controller, from its own thread, before it restores the saved state.
// The framework reports values changed off its message thread to the host at the next
// process call; the values of that re-selected program must not be what it reports there,
// because the restored state has replaced them.
#include "SessionHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace praxle::host
{
namespace
{
std::string bundlePath;
constexpr int blockSize = 512;
/** Normalised values agree when nearer than this (a float round trip of a double). */
constexpr double valueTolerance = 1.0e-6;

/** Lets the values a host learnt while processing reach its controller, then processes on,
    as a host does between opening a session and the user pressing play. */
void settle (SessionHost& host)
{
    for (int round = 0; round < 3; ++round)
    {
        host.process (4);
        host.refreshControls();
    }
}

void expectHostShowsProcessorValues (const SessionHost& host, const char* when)
{
    for (const auto& [id, value] : host.processorValues())
    {
        EXPECT_NEAR (host.shownValue (id), value, valueTolerance)
            << "shown by the host " << when << ", id " << id;
        EXPECT_NEAR (host.controllerValue (id), value, valueTolerance)
            << "controller " << when << ", id " << id;
    }
}

class ReopenedSession : public testing::TestWithParam<RestoreOrder>
{
};

TEST_P (ReopenedSession, KeepsTheEditsMadeAfterPickingAProgram)
{
    SessionHost original (bundlePath, blockSize);
    const auto program = original.programIndex ("Small Chapel");
    ASSERT_GT (program, 0);
    const auto mix = original.parameterId ("Mix"), motion = original.parameterId ("Motion");

    original.selectProgram (program);
    settle (original);
    original.setParameter (mix, 1.0);
    original.setParameter (motion, 0.0);
    settle (original);
    const auto saved = original.save();
    ASSERT_NEAR (original.processorValues().at (mix), 1.0, valueTolerance) << "the edit reached the plug-in";

    SessionHost reopened (bundlePath, blockSize);
    reopened.restore (saved, GetParam());
    settle (reopened);

    const auto values = reopened.processorValues();
    EXPECT_NEAR (values.at (mix), 1.0, valueTolerance);
    EXPECT_NEAR (values.at (motion), 0.0, valueTolerance);
    for (const auto& [id, value] : original.processorValues())
        EXPECT_NEAR (values.at (id), value, valueTolerance) << "id " << id;
    expectHostShowsProcessorValues (reopened, "after reopening");
    EXPECT_EQ (reopened.shownProgram(), program);
}

INSTANTIATE_TEST_SUITE_P (HostOrders, ReopenedSession,
                          testing::Values (RestoreOrder::programThenState, RestoreOrder::stateThenProgram),
                          [] (const auto& info)
                          {
                              return info.param == RestoreOrder::programThenState
                                         ? std::string ("ProgramThenState")
                                         : std::string ("StateThenProgram");
                          });

TEST (HostView, ShowsTheProgramsValuesAfterAProgramChange)
{
    SessionHost host (bundlePath, blockSize);
    const auto program = host.programIndex ("Cathedral");
    ASSERT_GT (program, 0);
    host.selectProgram (program);
    settle (host);
    expectHostShowsProcessorValues (host, "after a program change");
}
} // namespace
} // namespace praxle::host

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string (argv[i]) == "--plugin")
            praxle::host::bundlePath = argv[i + 1];
    if (praxle::host::bundlePath.empty())
    {
        std::fprintf (stderr, "usage: %s --plugin BUNDLE.vst3\n", argv[0]);
        return 2;
    }
    return RUN_ALL_TESTS();
}
