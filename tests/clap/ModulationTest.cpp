// A host's modulators: an offset on top of a continuous parameter's value, heard at its sample,
// gliding as automation does, and never seen by the value, the state or a fresh instance.
#include "Modulation.h"
#include "HostOptions.h"

#include <gtest/gtest.h>

namespace praxle::clapHost
{
namespace
{
constexpr double rate = 48000.0;
constexpr std::uint32_t blockSize = 256;

// A missing name fails the test but does not stop it, since ASSERT needs a function that returns
// void; the caller then goes on with a zeroed info.
clap_param_info_t named (const Instance& instance, const std::string& name)
{
    const auto info = instance.parameterNamed (name);
    EXPECT_TRUE (info.has_value()) << name;
    return info.value_or (clap_param_info_t{});
}
} // namespace

TEST (Modulation, ContinuousParametersAreModulatableAndSwitchesAndChoicesAreNot)
{
    PRAXLE_ONLY_OURS();
    const Instance instance (library());
    for (const auto& info : instance.parameters())
    {
        const auto stepped = (info.flags & CLAP_PARAM_IS_STEPPED) != 0;
        // Comparing two booleans checks both directions: a stepped parameter with the flag fails
        // just as a continuous one without it does.
        EXPECT_EQ ((info.flags & CLAP_PARAM_IS_MODULATABLE) != 0, ! stepped) << info.name;
        EXPECT_EQ (info.flags & (CLAP_PARAM_IS_MODULATABLE_PER_NOTE_ID | CLAP_PARAM_IS_MODULATABLE_PER_KEY |
                                 CLAP_PARAM_IS_MODULATABLE_PER_CHANNEL | CLAP_PARAM_IS_MODULATABLE_PER_PORT),
                   0u)
            << info.name;
    }
}

TEST (Modulation, MovesTheSoundNotTheValueOrStateAndReturnsBitForBit)
{
    PRAXLE_ONLY_OURS();
    // Two seconds leave room behind the window: it closes at 0.75 s, the exact comparison starts
    // at 1.25 s, and 0.75 s of sound remains for it.
    const auto input = noise (static_cast<std::size_t> (2 * rate), 0.5f);
    for (const auto* name : {"Mix", "Output", "Width"})
    {
        // Both instances get the same input and settings, so a difference in their output comes
        // from the modulation.
        Instance modulated (library()), plain (library());
        const auto info = named (modulated, name);
        ASSERT_TRUE (modulated.activate (rate, blockSize) && plain.activate (rate, blockSize));
        const auto before = modulated.saveState();
        // A fifth of the range downwards, from frame 12000 to 36000; for a range of 0 to 1 the
        // amount is -0.2.
        const ModulationWindow window{info.id, -0.2 * (info.max_value - info.min_value), 0.25 * rate,
                                      0.75 * rate};
        std::vector<double> valuesSeen;
        const auto heard = render (modulated, input, blockSize,
                                   [&] (std::size_t start, InputEvents& events)
                                   {
                                       window.add (start, blockSize, events);
                                       // Sampled for every block, so a value that moved only while
                                       // the modulation was on, and then came back, is caught too.
                                       valuesSeen.push_back (modulated.value (info.id));
                                   });
        const auto reference = render (plain, input, blockSize);

        const auto figures = compare (heard, reference, window, rate);
        EXPECT_GT (figures.rmsDifferenceDuring, 1e-3) << name << ": the modulation was not heard";
        // Half a second after the amount is back at 0 every glide has settled.
        EXPECT_EQ (figures.maxDifferenceAfter, 0.0f) << name << ": not back to the unmodulated sound";
        for (const auto value : valuesSeen)
            EXPECT_EQ (value, info.default_value) << name << ": the host's value moved";
        // The whole state is compared, so a modulation that leaked into any saved parameter would
        // show.
        EXPECT_EQ (modulated.saveState(), before) << name << ": the state holds the modulation";
    }
}

// One instance gets a modulation, the other a plain value, at the same sample of the same input.
// The outputs match bit for bit only if the modulated sum is clamped to the range and then glides
// exactly as a set value does.
TEST (Modulation, GlidesAsAutomationDoesAndIsClampedToTheRange)
{
    PRAXLE_ONLY_OURS();
    // An amount far past the range sounds as automation to the end of the range does.
    struct Case
    {
        const char* name;
        double amount;
        bool toMaximum;
    };
    const auto input = noise (static_cast<std::size_t> (rate), 0.5f);
    // The sign of each amount has to agree with toMaximum: 1000 is compared with automation to the
    // maximum, -5 and -100 with automation to the minimum.
    for (const auto& [name, amount, toMaximum] :
         {Case{"Output", 1000.0, true}, Case{"Mix", -5.0, false}, Case{"Hall Decay", -100.0, false}})
    {
        Instance modulated (library()), automated (library());
        const auto info = named (modulated, name);
        ASSERT_TRUE (modulated.activate (rate, blockSize) && automated.activate (rate, blockSize));
        // Frame 5120. It has to be a multiple of blockSize, because the callbacks compare it with
        // block starts; the events then land at frame 5220, inside the block.
        constexpr std::size_t at = 20 * blockSize;
        const auto a = render (modulated, input, blockSize,
                               [&] (std::size_t start, InputEvents& events)
                               {
                                   if (start == at)
                                       events.addModulation (100, info.id, amount, info.cookie);
                               });
        const auto b =
            render (automated, input, blockSize,
                    [&] (std::size_t start, InputEvents& events)
                    {
                        if (start == at)
                            events.addValue (100, info.id, toMaximum ? info.max_value : info.min_value);
                    });
        EXPECT_TRUE (a.left == b.left && a.right == b.right) << name;
        // The sound has gone to the end of the range, yet the value the host reads is still the
        // default.
        EXPECT_EQ (modulated.value (info.id), info.default_value) << name;
    }
}

TEST (Modulation, SwitchesChoicesUnknownIdsAndSingleNotesIgnoreIt)
{
    PRAXLE_ONLY_OURS();
    const auto input = noise (static_cast<std::size_t> (rate / 2), 0.5f);
    Instance modulated (library()), plain (library());
    ASSERT_TRUE (modulated.activate (rate, blockSize) && plain.activate (rate, blockSize));
    const auto routing = named (modulated, "Routing");
    const auto freeze = named (modulated, "Freeze");
    // Mix does take modulation when it is meant for the whole instance, so here it is the note key
    // alone that has to make the plug-in ignore the event.
    const auto mix = named (modulated, "Mix");
    const auto heard = render (modulated, input, blockSize,
                               [&] (std::size_t start, InputEvents& events)
                               {
                                   // Events go into the first block only. Nothing takes them back,
                                   // so one that had an effect could be heard through the rest of
                                   // the render.
                                   if (start != 0)
                                       return;
                                   events.addModulation (0, routing.id, 1.0, routing.cookie);
                                   events.addModulation (0, freeze.id, 1.0);
                                   events.addModulation (0, 0xdeadbeef, 1.0);
                                   // The effect plays no notes, so a note's modulation moves nothing.
                                   events.addModulation (0, mix.id, 0.5, mix.cookie, 60);
                               });
    const auto reference = render (plain, input, blockSize);
    // One comparison covers all four events; a failure does not tell which of them was heard.
    EXPECT_TRUE (heard.left == reference.left && heard.right == reference.right);
}
} // namespace praxle::clapHost
