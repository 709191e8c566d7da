// What a host reads before it processes: the descriptor, the ports, latency and tail, and the
// refusal of calls made from the wrong thread.
#include "HostOptions.h"
#include "Instance.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

namespace praxle::clapHost
{
namespace
{
// The descriptor's feature array ends with a null pointer, which stops the loop; a null array
// gives an empty list. Copying into std::string makes the caller's comparison one of text rather
// than of pointers.
std::vector<std::string> features (const clap_plugin_descriptor_t& descriptor)
{
    std::vector<std::string> list;
    for (auto** feature = descriptor.features; feature != nullptr && *feature != nullptr; ++feature)
        list.emplace_back (*feature);
    return list;
}

// Reads the first port (index 0) of the chosen direction. EXPECT is used because ASSERT needs a
// function that returns void, so on failure the zeroed info still goes back, and its channel count
// of 0 then fails the callers' checks. The && keeps a missing extension from being dereferenced.
clap_audio_port_info_t port (const Instance& instance, bool isInput)
{
    clap_audio_port_info_t info{};
    const auto* ports = instance.extension<clap_plugin_audio_ports_t> (CLAP_EXT_AUDIO_PORTS);
    EXPECT_TRUE (ports != nullptr && ports->get (&instance.clap(), 0, isInput, &info));
    return info;
}
} // namespace

TEST (Descriptor, NamesThePlugInAndOpensAnInstance)
{
    ASSERT_TRUE (library().error().empty()) << library().error();
    const auto* descriptor = library().descriptor();
    ASSERT_NE (descriptor, nullptr);
    EXPECT_TRUE (clap_version_is_compatible (descriptor->clap_version));
    EXPECT_GT (std::strlen (descriptor->id), 0u);
    EXPECT_GT (std::strlen (descriptor->name), 0u);
    EXPECT_TRUE (Instance (library()).isValid());
}

TEST (Descriptor, CarriesTheVersionAndTheFeaturesOfAStereoReverb)
{
    PRAXLE_ONLY_OURS();
    const auto& descriptor = *library().descriptor();
    EXPECT_STREQ (descriptor.name, "Tollivar");
    EXPECT_STREQ (descriptor.vendor, "Praxle Audio");
    EXPECT_STREQ (descriptor.version, PRAXLE_EXPECTED_VERSION);
    // Comparing whole vectors fixes the order and the number of the features as well as their
    // names.
    EXPECT_EQ (features (descriptor), (std::vector<std::string>{"audio-effect", "reverb", "stereo"}));
}

TEST (Ports, OneStereoInputAndOneStereoOutput)
{
    const Instance instance (library());
    const auto* ports = instance.extension<clap_plugin_audio_ports_t> (CLAP_EXT_AUDIO_PORTS);
    ASSERT_NE (ports, nullptr);
    ASSERT_EQ (ports->count (&instance.clap(), true), 1u);
    ASSERT_EQ (ports->count (&instance.clap(), false), 1u);
    for (const auto isInput : {true, false})
    {
        const auto info = port (instance, isInput);
        EXPECT_EQ (info.channel_count, 2u);
        EXPECT_NE (info.flags & CLAP_AUDIO_PORT_IS_MAIN, 0u);
        // No type means unspecified, which a plug-in may leave.
        if (info.port_type != nullptr || isOurs())
        {
            EXPECT_STREQ (info.port_type, CLAP_PORT_STEREO);
        }
    }
}

TEST (Ports, AMonoInputIsOfferedAndFeedsBothSides)
{
    PRAXLE_ONLY_OURS();
    Instance instance (library());
    const auto* configs =
        instance.extension<clap::PluginAudioPortsConfig> (clap::audioPortsConfigExtensionId);
    ASSERT_NE (configs, nullptr);
    ASSERT_EQ (configs->count (&instance.clap()), 2u);
    clap::AudioPortsConfig mono{};
    // get takes a position in the list while select takes an ID, so the ID found at position 1 is
    // what gets selected below. An ID that no configuration has, 99 here, must be refused.
    ASSERT_TRUE (configs->get (&instance.clap(), 1, &mono));
    EXPECT_EQ (mono.mainInputChannelCount, 1u);
    EXPECT_EQ (mono.mainOutputChannelCount, 2u);
    EXPECT_FALSE (configs->select (&instance.clap(), 99));
    ASSERT_TRUE (configs->select (&instance.clap(), mono.id));
    EXPECT_EQ (port (instance, true).channel_count, 1u);
    // A one-channel input has no matching two-channel output to share a buffer with, so the port
    // must declare no in-place pair.
    EXPECT_EQ (port (instance, true).in_place_pair, CLAP_INVALID_ID);

    // A dry mix shows the input on both sides of the output.
    const auto mix = instance.parameterNamed ("Mix");
    ASSERT_TRUE (mix.has_value());
    InputEvents dry;
    dry.addValue (0, mix->id, mix->min_value);
    instance.flush (dry);
    ASSERT_TRUE (instance.activate (48000.0, 256));
    // A constant input makes the expected dry output the same number at each sample. The right
    // input is null because the selected configuration has a single input channel.
    std::vector<float> in (256, 0.25f), left (256), right (256);
    EXPECT_NE (instance.process (in.data(), nullptr, left.data(), right.data(), 256, nullptr, nullptr, 1),
               CLAP_PROCESS_ERROR);
    EXPECT_EQ (left, right);
    // Only the last sample is held against 0.25, so a level still settling earlier in the block
    // does not fail the test; the sides must match over the whole block.
    EXPECT_NEAR (left.back(), 0.25f, 1e-3f);

    // Ports change only while deactivated.
    EXPECT_FALSE (configs->select (&instance.clap(), 0));
}

TEST (Timing, NoLatencyAndATailThatFollowsTheDecay)
{
    PRAXLE_ONLY_OURS();
    Instance instance (library());
    const auto* latency = instance.extension<clap_plugin_latency_t> (CLAP_EXT_LATENCY);
    const auto* tail = instance.extension<clap::PluginTail> (clap::tailExtensionId);
    ASSERT_TRUE (latency != nullptr && tail != nullptr);
    ASSERT_TRUE (instance.activate (48000.0, 512));
    EXPECT_EQ (latency->get (&instance.clap()), 0u);

    // Taken before any parameter changes, as the baseline for the longer decay. Tails are counted
    // in samples: at 48000 Hz the lower bound of 48000 / 2 below is half a second.
    const auto shortTail = tail->get (&instance.clap());
    const auto decay = instance.parameterNamed ("Hall Decay");
    const auto freeze = instance.parameterNamed ("Freeze");
    ASSERT_TRUE (decay && freeze);
    InputEvents longer;
    longer.addValue (0, decay->id, decay->max_value);
    instance.flush (longer);
    const auto longTail = tail->get (&instance.clap());
    EXPECT_GT (shortTail, 48000u / 2);
    EXPECT_GT (longTail, shortTail);
    InputEvents frozen;
    frozen.addValue (0, freeze->id, 1.0);
    instance.flush (frozen);
    // CLAP reads a tail of INT32_MAX or more as infinite, which is what a frozen reverb has to
    // report.
    EXPECT_GE (tail->get (&instance.clap()), static_cast<std::uint32_t> (INT32_MAX));
}

TEST (ThreadCheck, MainThreadCallsFromAnotherThreadAreRefused)
{
    PRAXLE_ONLY_OURS();
    Instance instance (library());
    // Both start as true, the failing value, so the test passes only when the other thread has
    // really stored a refusal. They are read after join, which makes the thread's writes visible
    // here.
    bool activated = true, saved = true;
    std::thread other (
        [&]
        {
            activated = instance.clap().activate (&instance.clap(), 48000.0, 1, 256);
            saved = instance.saveState().has_value();
        });
    other.join();
    EXPECT_FALSE (activated);
    EXPECT_FALSE (saved);

    // Processing outside the host's audio thread is refused too.
    ASSERT_TRUE (instance.activate (48000.0, 256));
    std::vector<float> in (256), left (256), right (256);
    // Both input channels point at the same silent buffer, which is enough because the block is
    // only read. The outputs need a buffer each.
    float* inputs[] = {in.data(), in.data()};
    float* outputs[] = {left.data(), right.data()};
    clap_audio_buffer_t input{inputs, nullptr, 2, 0, 0}, output{outputs, nullptr, 2, 0, 0};
    clap_process_t block{};
    block.frames_count = 256;
    block.audio_inputs = &input;
    block.audio_outputs = &output;
    block.audio_inputs_count = block.audio_outputs_count = 1;
    // Calls the plug-in's own process function from the test's thread instead of going through
    // Instance::process.
    EXPECT_EQ (instance.clap().process (&instance.clap(), &block), CLAP_PROCESS_ERROR);
}
} // namespace praxle::clapHost
