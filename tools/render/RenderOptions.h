#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <utility>
#include <vector>

/** The sample rates the tool renders at, in Hz. */
constexpr double minRenderRate = 8000.0;
constexpr double maxRenderRate = 384000.0;

/** What to render: the command line of tollivar-render. */
struct RenderOptions
{
    enum class Source
    {
        file,
        impulse,
        demo
    };

    Source source = Source::file;
    juce::File input;
    juce::File output;
    juce::String preset;
    /** Parameter ID and value text, in the order given. */
    std::vector<std::pair<juce::String, juce::String>> settings;
    int blockSize = 512;
    /** 0: the input file's own rate (48000 for an impulse or the demo). */
    double sampleRate = 0.0;
    int bitsPerSample = 32;
    double maxTailSeconds = 30.0;
    /** The host's tempo in beats per minute; 0: the host gives none. */
    double tempo = 0.0;
    /** --help (or -h) was given: print the usage and render nothing. */
    bool helpRequested = false;
};

/** The usage text. */
juce::String renderUsage();

/** Parses the arguments (without the program name); on failure returns nothing and sets error. */
std::optional<RenderOptions> parseRenderOptions (const juce::StringArray& args, juce::String& error);
