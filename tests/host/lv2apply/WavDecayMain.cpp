// The two ends of the lv2apply test (lv2apply-check.sh): a stereo impulse to render, and the
// mid-band T30 (support/DecayAnalysis.h) of what came back, both as 32-bit float WAV files.
//
//   praxle_wav_decay impulse FILE SECONDS   writes an impulse followed by silence, at 48 kHz
//   praxle_wav_decay t30 FILE [FROM]        prints the file's mid-band T30 in seconds, of the
//                                           audio from FROM seconds on (default: all of it)
#include "support/DecayAnalysis.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
constexpr std::uint32_t sampleRate = 48000;
constexpr std::uint16_t floatFormat = 3, extensibleFormat = 0xfffe;

struct Stereo
{
    std::vector<float> left, right;
    double sampleRate = 0.0;
};

std::uint32_t read32 (const std::vector<char>& bytes, std::size_t at)
{
    std::uint32_t value;
    std::memcpy (&value, bytes.data() + at, sizeof value);
    return value;
}

std::uint16_t read16 (const std::vector<char>& bytes, std::size_t at)
{
    std::uint16_t value;
    std::memcpy (&value, bytes.data() + at, sizeof value);
    return value;
}

/** A stereo 32-bit float WAV file's samples; empty when it is none. */
Stereo readStereoFloatWav (const char* path)
{
    std::ifstream in (path, std::ios::binary);
    const std::vector<char> bytes ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char>());
    Stereo result;
    if (bytes.size() < 12 || std::memcmp (bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp (bytes.data() + 8, "WAVE", 4) != 0)
        return result;
    bool isStereoFloat = false;
    for (std::size_t at = 12; at + 8 <= bytes.size();)
    {
        const auto size = read32 (bytes, at + 4);
        const auto body = at + 8;
        if (body + size > bytes.size())
            break;
        if (std::memcmp (bytes.data() + at, "fmt ", 4) == 0 && size >= 16)
        {
            const auto format = read16 (bytes, body);
            isStereoFloat = (format == floatFormat || format == extensibleFormat) &&
                            read16 (bytes, body + 2) == 2 && read16 (bytes, body + 14) == 32;
            result.sampleRate = read32 (bytes, body + 4);
        }
        else if (std::memcmp (bytes.data() + at, "data", 4) == 0 && isStereoFloat)
        {
            for (std::size_t frame = body; frame + 8 <= body + size; frame += 8)
            {
                float samples[2];
                std::memcpy (samples, bytes.data() + frame, sizeof samples);
                result.left.push_back (samples[0]);
                result.right.push_back (samples[1]);
            }
        }
        at = body + size + (size & 1u);
    }
    return result;
}

bool writeImpulse (const char* path, double seconds)
{
    const auto frames = static_cast<std::uint32_t> (seconds * sampleRate);
    std::vector<float> samples (2 * static_cast<std::size_t> (frames), 0.0f);
    samples[0] = samples[1] = 1.0f;
    const auto dataBytes = static_cast<std::uint32_t> (samples.size() * sizeof (float));

    std::ofstream out (path, std::ios::binary);
    const auto put32 = [&] (std::uint32_t v) { out.write (reinterpret_cast<const char*> (&v), 4); };
    const auto put16 = [&] (std::uint16_t v) { out.write (reinterpret_cast<const char*> (&v), 2); };
    // The fmt chunk with its (empty) extension and a fact chunk, as readers expect of float data.
    out.write ("RIFF", 4);
    put32 (4 + (8 + 18) + (8 + 4) + 8 + dataBytes);
    out.write ("WAVEfmt ", 8);
    put32 (18);
    put16 (floatFormat);
    put16 (2);
    put32 (sampleRate);
    put32 (sampleRate * 8);
    put16 (8);
    put16 (32);
    put16 (0);
    out.write ("fact", 4);
    put32 (4);
    put32 (frames);
    out.write ("data", 4);
    put32 (dataBytes);
    out.write (reinterpret_cast<const char*> (samples.data()), dataBytes);
    return static_cast<bool> (out);
}
} // namespace

int main (int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "impulse" && argc == 4)
        return writeImpulse (argv[2], std::atof (argv[3])) ? 0 : 1;
    if (mode == "t30" && (argc == 3 || argc == 4))
    {
        auto wav = readStereoFloatWav (argv[2]);
        if (wav.left.empty())
        {
            std::fprintf (stderr, "praxle_wav_decay: %s is no stereo 32-bit float WAV file\n", argv[2]);
            return 1;
        }
        // A tail after a burst of sound is measured from the burst's end.
        const auto from = static_cast<std::size_t> ((argc == 4 ? std::atof (argv[3]) : 0.0) * wav.sampleRate);
        if (from >= wav.left.size())
        {
            std::fprintf (stderr, "praxle_wav_decay: %s ends before %s s\n", argv[2], argv[3]);
            return 1;
        }
        wav.left.erase (wav.left.begin(), wav.left.begin() + static_cast<std::ptrdiff_t> (from));
        wav.right.erase (wav.right.begin(), wav.right.begin() + static_cast<std::ptrdiff_t> (from));
        std::printf ("%.3f\n", praxle::test::midBandT30 (wav.left, wav.right, wav.sampleRate));
        return 0;
    }
    std::fprintf (stderr, "usage: praxle_wav_decay impulse FILE SECONDS | t30 FILE [FROM]\n");
    return 2;
}
