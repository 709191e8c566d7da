/*
 * Reads parameter values back out of a saved state file, and stores and loads raw float samples.
 * The state passes from Turtle text to a base64 literal, a binary blob and then XML, whose PARAM
 * elements fill a map; text that does not decode or parse gives an empty map.
 */
#include "SessionItem.h"

namespace praxle::test::lv2
{
namespace
{
/** The base64 literal stored under the plug-in's state property. */
juce::String stateLiteral (const juce::String& ttl)
{
    const auto afterProperty = ttl.fromFirstOccurrenceOf ("StateString>", false, false);
    return afterProperty.fromFirstOccurrenceOf ("\"", false, false)
        .upToFirstOccurrenceOf ("\"", false, false);
}

/** The XML in a blob written by the framework's copyXmlToBinary: a four-byte magic, a four-byte
    length, then the text. */
std::unique_ptr<juce::XmlElement> blobXml (const juce::MemoryBlock& blob)
{
    constexpr size_t header = 8;
    if (blob.getSize() <= header)
        return nullptr;
    const auto* text = static_cast<const char*> (blob.getData()) + header;
    // The length is capped at the blob's end, so the text need not finish with a zero byte.
    return juce::parseXML (
        juce::String::fromUTF8 (text, static_cast<int> (strnlen (text, blob.getSize() - header))));
}
} // namespace

std::map<juce::String, double> parametersInStateFile (const juce::File& stateTtl)
{
    juce::MemoryBlock blob;
    if (! blob.fromBase64Encoding (stateLiteral (stateTtl.loadFileAsString())))
        return {};
    std::map<juce::String, double> values;
    if (const auto xml = blobXml (blob))
        for (const auto* param : xml->getChildWithTagNameIterator ("PARAM"))
            values[param->getStringAttribute ("id")] = param->getDoubleAttribute ("value");
    return values;
}

bool writeFloats (const juce::File& file, const std::vector<float>& samples)
{
    juce::FileOutputStream out (file);
    if (! out.openedOk())
        return false;
    // JUCE opens an existing file at its end, so old contents are cut off before writing.
    out.setPosition (0);
    out.truncate();
    for (const auto sample : samples)
        out.writeFloat (sample);
    return out.getStatus().wasOk();
}

std::vector<float> readFloats (const juce::File& file)
{
    juce::FileInputStream in (file);
    std::vector<float> samples;
    // One to three bytes left over are ignored, and a file that does not open gives an empty list.
    while (in.openedOk() && in.getNumBytesRemaining() >= 4)
        samples.push_back (in.readFloat());
    return samples;
}
} // namespace praxle::test::lv2
