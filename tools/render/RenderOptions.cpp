/*
 * Turns the command line of tollivar-render into a RenderOptions value, or into an error message
 * for the user. One loop walks the arguments, storing option values as it meets them and setting
 * file names aside. Those names are only interpreted after the loop, because how many are needed
 * depends on whether --impulse or --demo appeared anywhere on the line. Parsing stops at the first
 * problem, and no file is opened here.
 */
#include "RenderOptions.h"

#include "frame/NumberText.h"

juce::String renderUsage()
{
    return "usage: tollivar-render [options] (INPUT.wav | --impulse | --demo) OUTPUT.wav\n"
           "  --preset NAME       start from the factory preset NAME\n"
           "  --set ID=VALUE      set a parameter in its own units (repeatable), e.g. --set hall_decay=3.5\n"
           "  --block N           host block size, 1..65536 (default 512)\n"
           "  --rate HZ           sample rate, 8000..384000 (default: the input's, or 48000)\n"
           "  --format float|24   output sample format (default float)\n"
           "  --max-tail SECONDS  longest tail rendered after the input ends (default 30)\n"
           "  --tempo BPM         the host's tempo, 1..999 (default: none, which counts as 120)\n"
           "  --help              print this text\n";
}

namespace
{
// Both limits are inclusive. On failure value is left untouched, so the caller must check the
// result before using it.
bool parseNumber (const juce::String& text, double min, double max, double& value)
{
    const auto number = praxle::numbertext::wholeNumber (text.trim());
    if (! number || *number < min || *number > max)
        return false;
    value = *number;
    return true;
}
} // namespace

std::optional<RenderOptions> parseRenderOptions (const juce::StringArray& args, juce::String& error)
{
    RenderOptions options;
    juce::StringArray files;
    bool sourceGiven = false;

    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        // Consumes the next argument by advancing the loop's own index, so call it at most once
        // per option. It takes whatever follows, even text starting with "--": in "--preset
        // --demo" the preset is named "--demo". At the end of the list it sets error itself, so
        // callers just return.
        auto value = [&]() -> std::optional<juce::String>
        {
            if (i + 1 >= args.size())
            {
                error = arg + " needs a value";
                return std::nullopt;
            }
            return args[++i];
        };

        if (arg == "--help" || arg == "-h")
        {
            // Returns at once, so later arguments are not checked and no file names are required.
            // A mistake before --help is still reported first.
            options.helpRequested = true;
            return options;
        }
        if (arg == "--impulse" || arg == "--demo")
        {
            // If both are given, the last one wins.
            options.source =
                arg == "--impulse" ? RenderOptions::Source::impulse : RenderOptions::Source::demo;
            sourceGiven = true;
        }
        else if (arg == "--preset")
        {
            const auto name = value();
            if (! name)
                return std::nullopt;
            options.preset = *name;
        }
        else if (arg == "--set")
        {
            const auto setting = value();
            if (! setting)
                return std::nullopt;
            if (! setting->containsChar ('='))
            {
                error = "--set takes ID=VALUE, not '" + *setting + "'";
                return std::nullopt;
            }
            // Splits at the first '=' only: "a=b=c" gives ID "a" and value "b=c". IDs and values
            // stay as text, unchecked here, and a repeated ID keeps all its entries.
            options.settings.emplace_back (setting->upToFirstOccurrenceOf ("=", false, false).trim(),
                                           setting->fromFirstOccurrenceOf ("=", false, false).trim());
        }
        else if (arg == "--block" || arg == "--rate" || arg == "--max-tail" || arg == "--tempo")
        {
            const auto text = value();
            if (! text)
                return std::nullopt;
            double number = 0.0;
            // The last pair is for --max-tail, where 0 is accepted.
            const auto [min, max] = arg == "--block"   ? std::pair (1.0, 65536.0)
                                    : arg == "--rate"  ? std::pair (minRenderRate, maxRenderRate)
                                    : arg == "--tempo" ? std::pair (1.0, 999.0)
                                                       : std::pair (0.0, 3600.0);
            // A block size must also be integral, so 512.5 is refused and the cast to int below
            // loses nothing.
            if (! parseNumber (*text, min, max, number) ||
                (arg == "--block" && ! juce::exactlyEqual (number, std::floor (number))))
            {
                error = arg + " takes a number from " + juce::String (min) + " to " + juce::String (max) +
                        ", not '" + *text + "'";
                return std::nullopt;
            }
            if (arg == "--block")
                options.blockSize = (int)number;
            else if (arg == "--rate")
                options.sampleRate = number;
            else if (arg == "--tempo")
                options.tempo = number;
            else
                options.maxTailSeconds = number;
        }
        else if (arg == "--format")
        {
            const auto format = value();
            if (! format)
                return std::nullopt;
            if (*format != "float" && *format != "24")
            {
                error = "--format takes float or 24, not '" + *format + "'";
                return std::nullopt;
            }
            // Float output is stored as 32 bits.
            options.bitsPerSample = *format == "24" ? 24 : 32;
        }
        else if (arg.startsWith ("--"))
        {
            error = "unknown option " + arg;
            return std::nullopt;
        }
        else
        {
            files.add (arg);
        }
    }

    // With a generated source the only file is the output, files[0]; otherwise files[0] is the
    // input and files[1] the output.
    const auto wanted = sourceGiven ? 1 : 2;
    if (files.size() != wanted)
    {
        error = sourceGiven ? "give one output file" : "give an input and an output file";
        return std::nullopt;
    }
    if (! sourceGiven)
        options.input = juce::File::getCurrentWorkingDirectory().getChildFile (files[0]);
    // Relative names resolve against the working directory; an absolute path is used as it is.
    options.output = juce::File::getCurrentWorkingDirectory().getChildFile (files[wanted - 1]);
    return options;
}
