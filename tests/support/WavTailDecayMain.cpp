// praxle_wav_t30: the mid-band reverberation time of a WAV file's tail, for the scripts that
// judge audio a real host wrote. Prints the T30 in seconds.
//
//   praxle_wav_t30 FILE.wav FROM_SECONDS
//
// The tail is the stereo (or mono, read as both sides) audio from FROM_SECONDS to the end.
// Reads 16-, 24- and 32-bit PCM and 32-bit float, the formats hosts export by default.
#include "support/DecayAnalysis.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace
{
struct StereoAudio
{
    std::vector<float> left, right;
    double sampleRate = 0.0;
};

std::uint32_t readLittleEndian (const unsigned char* bytes, int count)
{
    std::uint32_t value = 0;
    for (int i = count; i-- > 0;)
        value = (value << 8) | bytes[i];
    return value;
}

float decodeSample (const unsigned char* bytes, int bits, bool isFloat)
{
    if (isFloat)
    {
        const auto raw = readLittleEndian (bytes, 4);
        float value;
        std::memcpy (&value, &raw, sizeof value);
        return value;
    }
    // Shift the sample into the top of a 32-bit word so that its sign comes along.
    const auto word = readLittleEndian (bytes, bits / 8) << (32 - bits);
    return static_cast<float> (static_cast<std::int32_t> (word) / 2147483648.0);
}

std::optional<StereoAudio> readWav (const std::string& path, std::string& error)
{
    std::ifstream file (path, std::ios::binary);
    const std::vector<unsigned char> data ((std::istreambuf_iterator<char> (file)), {});
    if (data.size() < 12 || std::memcmp (data.data(), "RIFF", 4) != 0 ||
        std::memcmp (data.data() + 8, "WAVE", 4) != 0)
    {
        error = "not a WAV file";
        return std::nullopt;
    }
    int format = 0, channels = 0, bits = 0;
    StereoAudio audio;
    for (std::size_t at = 12; at + 8 <= data.size();)
    {
        const auto size = static_cast<std::size_t> (readLittleEndian (&data[at + 4], 4));
        const auto* body = &data[at + 8];
        if (at + 8 + size > data.size())
            break;
        if (std::memcmp (&data[at], "fmt ", 4) == 0 && size >= 16)
        {
            format = static_cast<int> (readLittleEndian (body, 2));
            if (format == 0xFFFE && size >= 26) // extensible: the real format opens the sub-format GUID
                format = static_cast<int> (readLittleEndian (body + 24, 2));
            channels = static_cast<int> (readLittleEndian (body + 2, 2));
            audio.sampleRate = readLittleEndian (body + 4, 4);
            bits = static_cast<int> (readLittleEndian (body + 14, 2));
        }
        else if (std::memcmp (&data[at], "data", 4) == 0)
        {
            const bool isFloat = format == 3 && bits == 32;
            const bool isPcm = format == 1 && (bits == 16 || bits == 24 || bits == 32);
            if ((! isFloat && ! isPcm) || channels < 1 || channels > 2)
            {
                error = "unsupported sample format";
                return std::nullopt;
            }
            const auto frameBytes = static_cast<std::size_t> (channels * bits / 8);
            for (std::size_t frame = 0; (frame + 1) * frameBytes <= size; ++frame)
            {
                const auto* sample = body + frame * frameBytes;
                audio.left.push_back (decodeSample (sample, bits, isFloat));
                audio.right.push_back (decodeSample (sample + (channels - 1) * bits / 8, bits, isFloat));
            }
            return audio;
        }
        at += 8 + size + (size & 1);
    }
    error = "no audio data";
    return std::nullopt;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::cerr << "usage: praxle_wav_t30 FILE.wav FROM_SECONDS\n";
        return 2;
    }
    std::string error;
    auto audio = readWav (argv[1], error);
    if (! audio)
    {
        std::cerr << argv[1] << ": " << error << "\n";
        return 1;
    }
    const auto from = static_cast<std::size_t> (std::stod (argv[2]) * audio->sampleRate);
    if (from >= audio->left.size())
    {
        std::cerr << argv[1] << ": the file ends before " << argv[2] << " s\n";
        return 1;
    }
    audio->left.erase (audio->left.begin(), audio->left.begin() + static_cast<std::ptrdiff_t> (from));
    audio->right.erase (audio->right.begin(), audio->right.begin() + static_cast<std::ptrdiff_t> (from));
    std::cout << praxle::test::midBandT30 (audio->left, audio->right, audio->sampleRate) << "\n";
    return 0;
}
