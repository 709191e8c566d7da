/*
 * Copies the chunks of an encoded WAV into a new buffer in one pass, widening a 16-byte float fmt
 * chunk to 18 bytes and putting a fact chunk ahead of the data. The fmt chunk has to come first,
 * because its block align turns the data's byte count into frames. The RIFF size is patched last,
 * once the new length is known.
 */
#include "FloatWavHeader.h"

namespace
{
constexpr int riffHeaderBytes = 12;
constexpr int chunkHeaderBytes = 8;
constexpr juce::uint16 ieeeFloatFormat = 3;

juce::uint32 readUint32 (const char* p)
{
    return juce::ByteOrder::littleEndianInt (p);
}

void appendUint32 (juce::MemoryOutputStream& out, juce::uint32 value)
{
    out.writeInt ((int)value);
}
} // namespace

juce::MemoryBlock withFloatWavHeader (const juce::MemoryBlock& wav)
{
    const auto* bytes = static_cast<const char*> (wav.getData());
    const auto size = wav.getSize();
    if (size < riffHeaderBytes || std::memcmp (bytes, "RIFF", 4) != 0 ||
        std::memcmp (bytes + 8, "WAVE", 4) != 0)
        return wav;

    juce::MemoryOutputStream out;
    out.write (bytes, riffHeaderBytes);
    juce::uint32 blockAlign = 0;
    bool isFloat = false;
    for (size_t at = riffHeaderBytes; at + chunkHeaderBytes <= size;)
    {
        const auto* chunk = bytes + at;
        const auto chunkBytes = readUint32 (chunk + 4);
        // Chunks are padded to an even length that their size field leaves out: 5 bytes of data
        // take 8 + 5 + 1 = 14.
        const auto paddedBytes = chunkHeaderBytes + chunkBytes + (chunkBytes & 1);
        if (at + paddedBytes > size)
            return wav; // not the framework's output: leave it as it is

        const auto isFmt = std::memcmp (chunk, "fmt ", 4) == 0;
        if (isFmt && chunkBytes == 16 && juce::ByteOrder::littleEndianShort (chunk + 8) == ieeeFloatFormat)
        {
            isFloat = true;
            blockAlign = juce::ByteOrder::littleEndianShort (chunk + 20);
            out.write ("fmt ", 4);
            appendUint32 (out, 18);
            out.write (chunk + chunkHeaderBytes, 16);
            out.writeShort (0); // cbSize: no further extension
        }
        else if (isFloat && std::memcmp (chunk, "data", 4) == 0 && blockAlign > 0)
        {
            out.write ("fact", 4);
            appendUint32 (out, 4);
            // Two 32-bit channels have a block align of 8, so 800 bytes of data are 100 frames.
            appendUint32 (out, chunkBytes / blockAlign);
            out.write (chunk, paddedBytes);
        }
        else
        {
            out.write (chunk, paddedBytes);
        }
        at += paddedBytes;
    }
    if (! isFloat)
        return wav;

    auto fixed = out.getMemoryBlock();
    // The size field does not count itself or the tag before it, hence the 8 bytes less.
    const auto riffBytes =
        juce::ByteOrder::swapIfBigEndian ((juce::uint32) (fixed.getSize() - chunkHeaderBytes));
    fixed.copyFrom (&riffBytes, 4, sizeof (riffBytes));
    return fixed;
}
