// Random and mutated saved states: a restore either takes a whole, legal state or changes
// nothing, and never crashes. The test command runs this under the address and
// undefined-behaviour sanitizers as well.
#include "frame/FxProcessor.h"
#include "support/PluginInstance.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using praxle::test::makePlugin;

juce::MemoryBlock stateOfPreset (const juce::String& name)
{
    auto plugin = makePlugin();
    plugin->loadPreset ("factory", name);
    plugin->setUiState (R"({"drawer":true,"size":1000})");
    juce::MemoryBlock blob;
    plugin->getStateInformation (blob);
    return blob;
}

/** Texts that a damaged or hostile state might carry in place of a number or a name. */
const char* const hostileTexts[] = {"nan", "-nan", "inf",      "-inf",  "1e999", "-1e999", "1e-320", "",
                                    "abc", "0x10", "\xff\xfe", "1.5.5", "--3",   "&amp;",  "&#0;",   "<"};

/** One mutation of seed: flipped bits, overwritten, inserted or removed bytes, a cut, a
    changed length field, or a hostile text spliced in at a random place. */
juce::MemoryBlock mutated (const juce::MemoryBlock& seed, juce::Random& random)
{
    juce::MemoryBlock blob (seed);
    const auto mutations = 1 + random.nextInt (4);
    for (int m = 0; m < mutations && blob.getSize() > 0; ++m)
    {
        auto* bytes = static_cast<juce::uint8*> (blob.getData());
        const auto size = (int)blob.getSize();
        const auto at = random.nextInt (size);
        switch (random.nextInt (7))
        {
            case 0:
                bytes[at] ^= (juce::uint8) (1 << random.nextInt (8));
                break;
            case 1:
                bytes[at] = (juce::uint8)random.nextInt (256);
                break;
            case 2:
            {
                const auto byte = (juce::uint8)random.nextInt (256);
                blob.insert (&byte, 1, (size_t)at);
                break;
            }
            case 3:
                blob.removeSection ((size_t)at, (size_t)juce::jmin (size - at, 1 + random.nextInt (16)));
                break;
            case 4:
                blob.setSize ((size_t)at);
                break;
            case 5:
                if (size >= 8)
                    static_cast<juce::uint32*> (blob.getData())[1] = (juce::uint32)random.nextInt();
                break;
            default:
            {
                const auto* text = hostileTexts[random.nextInt ((int)std::size (hostileTexts))];
                blob.insert (text, std::strlen (text), (size_t)at);
                break;
            }
        }
    }
    return blob;
}

juce::MemoryBlock randomBlob (juce::Random& random)
{
    juce::MemoryBlock blob ((size_t)random.nextInt (64));
    random.fillBitsRandomly (blob.getData(), blob.getSize());
    if (random.nextBool() && blob.getSize() >= 8)
    {
        static_cast<juce::uint32*> (blob.getData())[0] = 0x21324356; // the container's magic number
        static_cast<juce::uint32*> (blob.getData())[1] = (juce::uint32)random.nextInt (128);
    }
    return blob;
}

std::vector<float> normalisedValues (praxle::FxProcessor& plugin)
{
    std::vector<float> values;
    for (auto* parameter : plugin.getParameters())
        values.push_back (parameter->getValue());
    return values;
}

/** Empty when every parameter holds a finite value inside its range, else the first
    offender's ID. */
juce::String illegalValue (praxle::FxProcessor& plugin)
{
    for (auto* parameter : plugin.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        const auto value = plugin.rawValue (ranged->getParameterID());
        const auto& range = ranged->getNormalisableRange();
        if (! (std::isfinite (value) && value >= range.start && value <= range.end))
            return ranged->getParameterID();
    }
    return {};
}
} // namespace

TEST (StateFuzz, AnyBytesGiveAWholeLegalStateOrNoChange)
{
    const juce::MemoryBlock seeds[] = {stateOfPreset ("Default"), stateOfPreset ("Holy Moly"),
                                       stateOfPreset ("Seasick Choir")};
    constexpr int blobs = 200000;
    juce::Random random (20240611);
    auto plugin = makePlugin();
    int accepted = 0;

    for (int i = 0; i < blobs; ++i)
    {
        const auto blob = i % 4 == 0
                              ? randomBlob (random)
                              : mutated (seeds[(size_t)random.nextInt ((int)std::size (seeds))], random);
        const auto before = normalisedValues (*plugin);
        const auto generation = plugin->changeCounters().presetGeneration;

        plugin->setStateInformation (blob.getData(), (int)blob.getSize());

        const auto advanced = plugin->changeCounters().presetGeneration - generation;
        ASSERT_TRUE (advanced == 0 || advanced == 1) << "blob " << i;
        ASSERT_EQ (plugin->changeCounters().bulkWriteSeq % 2, 0) << "blob " << i;
        ASSERT_EQ (illegalValue (*plugin), "") << "blob " << i;
        if (advanced == 0)
        {
            ASSERT_EQ (normalisedValues (*plugin), before) << "blob " << i;
        }
        accepted += advanced;
    }
    // Both outcomes must have been exercised for the property to mean anything.
    EXPECT_GT (accepted, blobs / 20);
    EXPECT_LT (accepted, blobs - blobs / 20);
}
