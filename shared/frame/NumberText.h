#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

/** Numbers read from text that comes from outside: typed values, saved states, preset files.
    The framework's own readers accumulate digits in fixed-size integers (the exponent of a
    decimal in an int, a JSON integer in an int64) and overflow on long digit runs, which is
    undefined behaviour; these read with the standard library instead, locale-free. */
namespace praxle::numbertext
{
/** Longest integer part the framework's JSON reader takes without overflowing its int64. */
constexpr int maxJsonIntegerDigits = 18;
/** Longest exponent the framework's decimal reader takes; no float needs more than three. */
constexpr int maxExponentDigits = 4;

/** The decimal number that is all of text (an optional sign, digits, an optional fraction
    and exponent), when it is finite; nothing for any other text ("nan", "inf", "1e999",
    "abc", "", "1.5x"). */
inline std::optional<double> wholeNumber (const juce::String& text)
{
    if (text.isEmpty() || ! text.containsOnly ("0123456789+-.eE"))
        return std::nullopt;
    const auto utf8 = (text[0] == '+' ? text.substring (1) : text).toStdString();
    double number = 0.0;
    const auto [end, error] = std::from_chars (utf8.data(), utf8.data() + utf8.size(), number);
    if (error != std::errc() || end != utf8.data() + utf8.size() || ! std::isfinite (number))
        return std::nullopt;
    return number;
}

/** The number at the start of a typed text after any blanks, as a host's or the page's text
    entry means it: "2.5 s" is 2.5, text without a leading number is 0, and a magnitude too
    large for a double is the largest double of its sign (which any range then clamps). */
inline double leadingNumber (const juce::String& text)
{
    const auto utf8 = text.trimStart().toStdString();
    const auto* begin = utf8.data() + (utf8.rfind ("+", 0) == 0 ? 1 : 0);
    double number = 0.0;
    const auto [end, error] =
        std::from_chars (begin, utf8.data() + utf8.size(), number, std::chars_format::general);
    if (error == std::errc::result_out_of_range)
    {
        const auto negative = *begin == '-';
        const auto tiny = std::string_view (begin, (size_t)(end - begin)).find_first_of ("eE");
        const auto exponentNegative = tiny != std::string_view::npos && begin[tiny + 1] == '-';
        if (exponentNegative)
            return 0.0;
        return negative ? std::numeric_limits<double>::lowest() : std::numeric_limits<double>::max();
    }
    return error == std::errc() && std::isfinite (number) ? number : 0.0;
}

/** number as a float, held to the float range instead of overflowing it (NaN stays NaN). */
inline float clampedToFloat (double number)
{
    return (float)std::clamp (number, (double)std::numeric_limits<float>::lowest(),
                              (double)std::numeric_limits<float>::max());
}
} // namespace praxle::numbertext
