#include "editor/UrlPrefix.h"

namespace praxle
{
namespace
{
/** A URL cut into scheme, authority and the rest (path, query and fragment). */
struct UrlParts
{
    juce::String scheme, authority, rest;
};

std::optional<UrlParts> split (const juce::String& url)
{
    const auto schemeEnd = url.indexOf ("://");
    if (schemeEnd <= 0)
        return std::nullopt;
    const auto afterScheme = url.substring (schemeEnd + 3);
    // A backslash or "@" stays inside the authority, so that such an address never equals
    // the allowed one: browsers read those characters differently by scheme.
    const auto authorityEnd = afterScheme.indexOfAnyOf ("/?#");
    const auto authority = authorityEnd < 0 ? afterScheme : afterScheme.substring (0, authorityEnd);
    const auto rest = authorityEnd < 0 ? juce::String() : afterScheme.substring (authorityEnd);
    return UrlParts{url.substring (0, schemeEnd), authority, rest};
}

bool pathContinues (const juce::String& rest, const juce::String& basePath)
{
    if (! rest.startsWith (basePath))
        return false;
    if (basePath.isEmpty() || basePath.endsWithChar ('/') || rest.length() == basePath.length())
        return true;
    return juce::String ("/?#").containsChar (rest[basePath.length()]);
}
} // namespace

bool isUnderUrl (const juce::String& url, const juce::String& base)
{
    const auto target = split (url);
    const auto allowed = split (base);
    if (! target || ! allowed)
        return false;
    // Nothing but the address itself: a control character or blank could be read
    // differently by the web view than by this check.
    for (auto character : url)
        if (character <= ' ' || character == 0x7f)
            return false;
    return target->scheme.equalsIgnoreCase (allowed->scheme) &&
           target->authority.equalsIgnoreCase (allowed->authority) &&
           pathContinues (target->rest, allowed->rest);
}
} // namespace praxle
