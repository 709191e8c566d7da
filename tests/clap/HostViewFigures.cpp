// What a host that leads CLAP sees of the plug-in, printed, never judged: the parameters' flags,
// the discovery listing, the remote control pages, and how a modulated Mix and a modulated Hall
// Decay sound beside no modulation.
#include "Discovery.h"
#include "HostOptions.h"
#include "Modulation.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <iostream>
#include <map>
#include <sstream>

namespace praxle::clapHost
{
namespace
{
constexpr double rate = 48000.0;
constexpr std::uint32_t blockSize = 256;

// Lists the set flags in the table's order, separated by spaces: CLAP_PARAM_IS_AUTOMATABLE |
// CLAP_PARAM_IS_STEPPED gives "stepped automatable". A bit that the table lacks is left out
// without a word, and no known bit gives an empty text.
std::string flagsText (std::uint32_t flags)
{
    static const std::pair<std::uint32_t, const char*> names[] = {
        {CLAP_PARAM_IS_STEPPED, "stepped"},         {CLAP_PARAM_IS_PERIODIC, "periodic"},
        {CLAP_PARAM_IS_HIDDEN, "hidden"},           {CLAP_PARAM_IS_READONLY, "readonly"},
        {CLAP_PARAM_IS_BYPASS, "bypass"},           {CLAP_PARAM_IS_AUTOMATABLE, "automatable"},
        {CLAP_PARAM_IS_MODULATABLE, "modulatable"}, {CLAP_PARAM_REQUIRES_PROCESS, "requires-process"},
    };
    std::string text;
    for (const auto& [flag, name] : names)
        if ((flags & flag) != 0)
            text.append (text.empty() ? "" : " ").append (name);
    return text;
}

// The separator goes before an item once there is text, so "a" and "b" give "a, b" with none at
// the end, and an empty list gives an empty text.
std::string joined (const std::vector<std::string>& items)
{
    std::string text;
    for (const auto& item : items)
        text.append (text.empty() ? "" : ", ").append (item);
    return text;
}
} // namespace

TEST (HostView, ParameterFlagsDiscoveryListingAndPages)
{
    // The skip returns from the test, so it has to stand before the instance is made.
    PRAXLE_ONLY_OURS();
    const Instance instance (library());
    // Filled while the parameters are printed and read again for the pages below, which give only
    // ids.
    std::map<clap_id, std::string> names;
    std::cout << "[ host sees ] parameters\n";
    for (const auto& info : instance.parameters())
    {
        names[info.id] = info.name;
        std::cout << "[ host sees ]   " << info.name << " [" << info.min_value << ", " << info.max_value
                  << "]: " << flagsText (info.flags) << '\n';
    }

    const auto found = discover (*discoveryFactory (library(), clap::discovery::factoryIds[0]));
    std::cout << "[ host sees ] discovery: file types " << joined (found.fileExtensions) << '\n';
    for (const auto& location : found.locations)
        std::cout << "[ host sees ]   location \"" << location.name << "\" kind " << location.kind
                  << " flags " << location.flags << " at \"" << location.location << "\"\n";
    for (const auto& preset : found.presets)
        std::cout << "[ host sees ]   preset \"" << preset.name << "\" key \"" << preset.loadKey
                  << "\" flags " << preset.flags << " creator " << joined (preset.creators) << " features "
                  << joined (preset.features) << " for " << joined (preset.pluginIds) << '\n';

    const auto* controls =
        instance.extension<clap::PluginRemoteControls> (clap::remoteControlsExtensionIds[0]);
    // Ends the test here when the extension is absent, since the loop below calls through this
    // pointer.
    ASSERT_NE (controls, nullptr);
    std::cout << "[ host sees ] remote control pages\n";
    for (std::uint32_t i = 0; i < controls->count (&instance.clap()); ++i)
    {
        // Made anew and zeroed for each page, so nothing of the page before can show up in this
        // one.
        clap::RemoteControlsPage page{};
        ASSERT_TRUE (controls->get (&instance.clap(), i, &page));
        std::vector<std::string> knobs;
        // A slot without a parameter prints as "-". An id that the parameter list did not have
        // prints as an empty name instead, because names[id] then adds an empty entry.
        for (const auto id : page.paramIds)
            knobs.push_back (id == CLAP_INVALID_ID ? "-" : names[id]);
        std::cout << "[ host sees ]   " << page.pageId << " " << page.sectionName << " / " << page.pageName
                  << ": " << joined (knobs) << '\n';
    }
}

TEST (HostView, ModulatedMixAndHallDecayBesideNone)
{
    PRAXLE_ONLY_OURS();
    // Four seconds of noise; the modulation is on from 1 s to 2 s.
    const auto input = noise (static_cast<std::size_t> (4 * rate), 0.5f);
    // The amount is an offset in the parameter's own units, so 0.4 for Mix and 4.0 for Hall Decay
    // are not on one scale.
    struct Case
    {
        const char* name;
        double amount;
    };
    for (const auto& [name, amount] : {Case{"Mix", 0.4}, Case{"Hall Decay", 4.0}})
    {
        // Two new instances for each case get the same input, so the modulation is the only thing
        // the test does differently to them, and no tail carries over from the case before.
        Instance modulated (library()), plain (library());
        const auto info = modulated.parameterNamed (name);
        // The order matters: info is checked first, and both instances must be active before
        // render runs blocks through them. A failure ends the whole test, including the cases
        // still to come.
        ASSERT_TRUE (info.has_value() && modulated.activate (rate, blockSize) &&
                     plain.activate (rate, blockSize));
        // From sample 48000 to sample 96000. The start is not on a block border: it lies 128
        // samples into the block that begins at 47872, while the end is exactly the start of block
        // 375. That is why add is told where each block starts and how long it is.
        const ModulationWindow window{info->id, amount, rate, 2 * rate};
        const auto heard =
            render (modulated, input, blockSize,
                    [&] (std::size_t start, InputEvents& events) { window.add (start, blockSize, events); });
        const auto reference = render (plain, input, blockSize);
        // Takes the same window as the render did, so that the figures during and after the
        // modulation are split at the samples where it really went on and off.
        const auto figures = compare (heard, reference, window, rate);
        // No value event is sent in this test, so the value read back can be held against the
        // default to see whether modulation changed the parameter itself.
        std::cout << "[ host sees ] " << name << " modulated by " << amount
                  << " from 1 s to 2 s: RMS difference " << figures.rmsDifferenceDuring
                  << " during; max abs difference " << figures.maxDifferenceAfter << " from 2.5 s, "
                  << figures.maxDifferenceAtEnd << " in the last 0.5 s; value read back "
                  << modulated.value (info->id) << " (default " << info->default_value << ")\n";
    }
}

TEST (HostView, AFastLfoOnHallSize)
{
    PRAXLE_ONLY_OURS();
    // A 5 Hz sine of +-0.2 on Hall Size, one modulation event per block, against none.
    const auto input = noise (static_cast<std::size_t> (4 * rate), 0.5f);
    Instance modulated (library()), plain (library());
    const auto info = modulated.parameterNamed ("Hall Size");
    ASSERT_TRUE (info.has_value() && modulated.activate (rate, blockSize) &&
                 plain.activate (rate, blockSize));
    // Renders the shared input and returns the output with its speed as a multiple of real time:
    // the input lasts 4 s, so a run of 0.5 s gives 8. The time covers all of render, including the
    // event callback. The 4.0 must follow the input's length.
    const auto timed = [&] (Instance& instance, const BlockEvents& events)
    {
        const auto started = std::chrono::steady_clock::now();
        auto output = render (instance, input, blockSize, events);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
        return std::pair (std::move (output), 4.0 / took.count());
    };
    const auto [heard, heardSpeed] = timed (modulated,
                                            [&] (std::size_t start, InputEvents& events)
                                            {
                                                // The phase comes from the block's first sample, so
                                                // it runs on across blocks without a counter. With
                                                // 256 samples a block, one cycle takes 37.5 blocks;
                                                // the first event is 0 and the second, at sample
                                                // 256, is about 0.033.
                                                const auto phase =
                                                    2.0 * M_PI * 5.0 * static_cast<double> (start) / rate;
                                                events.addModulation (0, info->id, 0.2 * std::sin (phase));
                                            });
    // Timed in the same way as the modulated run, so that the two speeds can be compared.
    const auto [reference, plainSpeed] = timed (plain, {});
    // The window spans the whole run, samples 0 to 192000, so the RMS figure covers all of it.
    // Nothing is left after the window, which is why the later figures are not printed. The amount
    // of 0 adds no events here, as this window is only handed to compare.
    const auto figures = compare (heard, reference, {info->id, 0.0, 0.0, 4 * rate}, rate);
    std::cout << "[ host sees ] Hall Size under a 5 Hz LFO of +-0.2: RMS difference "
              << figures.rmsDifferenceDuring << "; " << heardSpeed << "x real time against " << plainSpeed
              << "x without\n";
}
} // namespace praxle::clapHost
