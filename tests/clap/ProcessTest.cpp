// Processing as a host drives it: automation inside a block, the statuses that let a host stop
// calling, and no allocation on the audio thread.
#include "HostOptions.h"
#include "Render.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <numeric>

namespace praxle::clapHost
{
namespace
{
constexpr double rate = 48000.0;
constexpr std::uint32_t blockSize = 512;

/** Renders one block of input through a fresh instance with the given events. */
Stereo renderOne (const Stereo& input, const std::function<void (InputEvents&, clap_id output)>& events)
{
    Instance instance (library());
    const auto output = instance.parameterNamed ("Output");
    EXPECT_TRUE (output.has_value() && instance.activate (rate, blockSize));
    return render (instance, input, blockSize,
                   [&] (std::size_t, InputEvents& block) { events (block, output->id); });
}
} // namespace

TEST (Automation, AValueTakesEffectAtItsSampleInsideTheBlock)
{
    PRAXLE_ONLY_OURS();
    constexpr std::uint32_t at = 200;
    constexpr double quiet = -24.0;
    const auto input = noise (blockSize, 0.5f);
    const auto inBlock = renderOne (input, [] (InputEvents& e, clap_id id) { e.addValue (at, id, quiet); });
    const auto atStart = renderOne (input, [] (InputEvents& e, clap_id id) { e.addValue (0, id, quiet); });
    const auto untouched = renderOne (input, [] (InputEvents&, clap_id) {});

    // Before the event the block sounds as if there were none; from it on the gain falls.
    EXPECT_TRUE (std::equal (inBlock.left.begin(), inBlock.left.begin() + at, untouched.left.begin()));
    EXPECT_FALSE (std::equal (atStart.left.begin(), atStart.left.begin() + at, untouched.left.begin()));
    EXPECT_FALSE (std::equal (inBlock.left.begin() + at, inBlock.left.end(), untouched.left.begin() + at));

    // The same as a host that cut the block at the event itself.
    Instance split (library());
    const auto output = split.parameterNamed ("Output");
    ASSERT_TRUE (split.activate (rate, blockSize));
    Stereo cut (blockSize);
    split.process (input.left.data(), input.right.data(), cut.left.data(), cut.right.data(), at);
    InputEvents change;
    change.addValue (0, output->id, quiet);
    split.process (input.left.data() + at, input.right.data() + at, cut.left.data() + at,
                   cut.right.data() + at, blockSize - at, &change);
    EXPECT_TRUE (cut.left == inBlock.left && cut.right == inBlock.right);
}

TEST (Statuses, ContinueOnSoundTailWhileRingingThenSleepAndWakeOnSound)
{
    PRAXLE_ONLY_OURS();
    Instance instance (library());
    ASSERT_TRUE (instance.activate (rate, blockSize));
    std::vector<clap_process_status> statuses;
    render (instance, noise (24000, 0.5f), blockSize, {}, &statuses);
    EXPECT_TRUE (
        std::all_of (statuses.begin(), statuses.end(), [] (auto s) { return s == CLAP_PROCESS_CONTINUE; }));

    // Silence: the tail rings, then the networks rest; the default hall dies away well within 30 s.
    statuses.clear();
    const Stereo silence (static_cast<std::size_t> (30 * rate));
    render (instance, silence, blockSize, {}, &statuses);
    EXPECT_EQ (statuses.front(), CLAP_PROCESS_TAIL);
    const auto firstSleep = std::find (statuses.begin(), statuses.end(), CLAP_PROCESS_SLEEP);
    ASSERT_NE (firstSleep, statuses.end()) << "never rested in 30 s of silence";
    EXPECT_TRUE (std::all_of (statuses.begin(), firstSleep, [] (auto s) { return s == CLAP_PROCESS_TAIL; }));
    EXPECT_TRUE (std::all_of (firstSleep, statuses.end(), [] (auto s) { return s == CLAP_PROCESS_SLEEP; }));
    const auto restedAfter = static_cast<double> (firstSleep - statuses.begin()) * blockSize / rate;
    std::cout << "[ measured ] rests after " << restedAfter << " s of silence\n";

    statuses.clear();
    render (instance, noise (blockSize, 0.5f), blockSize, {}, &statuses);
    EXPECT_EQ (statuses.front(), CLAP_PROCESS_CONTINUE);
}

TEST (RealTime, ProcessingAutomationAndModulationAllocateNothing)
{
    Instance instance (library());
    ASSERT_TRUE (instance.activate (rate, blockSize));
    auto infos = instance.parameters();
    infos.erase (std::remove_if (infos.begin(), infos.end(),
                                 [] (const auto& info) { return (info.flags & CLAP_PARAM_IS_BYPASS) != 0; }),
                 infos.end());
    // With automation every block moves every parameter, each at its own sample, in time order,
    // and modulates every one that takes modulation.
    const auto timeOf = [] (std::size_t index)
    { return static_cast<std::uint32_t> (index * 13 % blockSize); };
    std::vector<std::size_t> order (infos.size());
    std::iota (order.begin(), order.end(), std::size_t{0});
    std::sort (order.begin(), order.end(), [&] (auto a, auto b) { return timeOf (a) < timeOf (b); });
    const auto input = noise (blockSize, 0.5f);
    Stereo output (blockSize);
    InputEvents events;
    const auto allocationsIn = [&] (int blocks, bool automate)
    {
        const auto run = [&]
        {
            for (int block = 0; block < blocks; ++block)
            {
                events.clear();
                for (const auto i : order)
                {
                    if (! automate)
                        break;
                    const auto fraction =
                        static_cast<double> ((static_cast<std::size_t> (block) + i) % 7) / 6.0;
                    const auto& info = infos[i];
                    const auto span = info.max_value - info.min_value;
                    events.addValue (timeOf (i), info.id, info.min_value + fraction * span, info.cookie);
                    if ((info.flags & CLAP_PARAM_IS_MODULATABLE) != 0)
                        events.addModulation (timeOf (i), info.id, (fraction - 0.5) * span, info.cookie);
                }
                instance.process (input.left.data(), input.right.data(), output.left.data(),
                                  output.right.data(), blockSize, &events);
            }
        };
        run(); // warm: first-use work is allowed once
        const test::AllocationCounter counter;
        run();
        return counter.count();
    };

    EXPECT_EQ (allocationsIn (100, false), 0u);
    const auto automated = allocationsIn (100, true);
    std::cout << "[ measured ] " << library().descriptor()->name << ": " << automated
              << " allocations in 100 blocks that automate and modulate every parameter\n";
    // The control is not held to this: Dragonfly allocates when its parameters move, which
    // shows that the counter sees a plug-in's allocations at all.
    if (isOurs())
    {
        EXPECT_EQ (automated, 0u);
    }
}

TEST (Transport, ASyncedPreDelayFollowsTheBlocksTempoAndClearTurnsItselfOff)
{
    PRAXLE_ONLY_OURS();
    // The onset of an impulse's response with both pre-delays on 1/8, at the transport's tempo.
    const auto onsetAt = [] (const clap_event_transport_t* transport)
    {
        Instance instance (library());
        EXPECT_TRUE (instance.activate (rate, blockSize));
        InputEvents setUp;
        for (const auto& [name, value] : {std::pair{"Mix", 1.0}, {"Motion", 0.0}, {"Pre-Delay Sync", 1.0}})
            setUp.addValue (0, instance.parameterNamed (name)->id, value);
        instance.flush (setUp);
        InputEvents notes;
        for (const auto* name : {"Room Pre-Delay", "Hall Pre-Delay"})
        {
            const auto id = instance.parameterNamed (name)->id;
            double eighth = 0.0;
            EXPECT_TRUE (instance.params()->text_to_value (&instance.clap(), id, "1/8", &eighth));
            notes.addValue (0, id, eighth);
        }
        Stereo in (blockSize), out (blockSize);
        in.left[0] = in.right[0] = 1.0f;
        for (std::size_t done = 0; done < 60; ++done)
        {
            instance.process (in.left.data(), in.right.data(), out.left.data(), out.right.data(), blockSize,
                              done == 0 ? &notes : nullptr, nullptr, 2, transport);
            in.left[0] = in.right[0] = 0.0f;
            for (std::uint32_t i = 0; i < blockSize; ++i)
                if (out.left[i] != 0.0f || out.right[i] != 0.0f)
                    return static_cast<long> (done * blockSize + i);
        }
        return -1L;
    };
    clap_event_transport_t transport{};
    transport.flags = CLAP_TRANSPORT_HAS_TEMPO;
    transport.tempo = 120.0;
    const auto at120 = onsetAt (&transport);
    ASSERT_GT (at120, 0);
    EXPECT_EQ (onsetAt (nullptr), at120) << "no transport counts as 120 BPM";
    transport.tempo = 60.0; // an eighth is half a second instead of a quarter
    EXPECT_EQ (onsetAt (&transport) - at120, static_cast<long> (0.25 * rate));
    transport.flags = 0; // a transport without a tempo
    EXPECT_EQ (onsetAt (&transport), at120);

    // Pressed inside a block, Clear tells the host it is off again within that block.
    Instance instance (library());
    ASSERT_TRUE (instance.activate (rate, blockSize));
    const auto clear = instance.parameterNamed ("Clear")->id;
    InputEvents press;
    press.addValue (100, clear, 1.0);
    OutputEvents sent;
    Stereo in (blockSize), out (blockSize);
    instance.process (in.left.data(), in.right.data(), out.left.data(), out.right.data(), blockSize, &press,
                      &sent);
    EXPECT_TRUE (std::any_of (sent.values.begin(), sent.values.end(),
                              [clear] (const clap_event_param_value_t& v)
                              { return v.param_id == clear && v.value == 0.0; }));
    EXPECT_EQ (instance.value (clear), 0.0);
}
} // namespace praxle::clapHost
