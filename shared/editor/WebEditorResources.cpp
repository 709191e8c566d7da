#include "editor/WebEditor.h"

#include <map>

namespace praxle
{
juce::String WebEditor::mimeFor (const juce::String& extension)
{
    // Built on first use; the framework may ask for files on any thread, and a function-local
    // static is initialised once even when two threads get here together.
    static const std::map<juce::String, juce::String> types{
        {"html", "text/html"},    {"js", "text/javascript"},    {"css", "text/css"},
        {"svg", "image/svg+xml"}, {"png", "image/png"},         {"webp", "image/webp"},
        {"jpg", "image/jpeg"},    {"json", "application/json"}, {"woff2", "font/woff2"},
    };
    const auto found = types.find (extension.toLowerCase());
    return found != types.end() ? found->second : juce::String ("application/octet-stream");
}

std::optional<juce::WebBrowserComponent::Resource> WebEditor::resourceFor (const PluginResources& resources,
                                                                           const juce::String& path)
{
    auto file = path.upToFirstOccurrenceOf ("?", false, false);
    if (file.isEmpty() || file == "/")
        file = "/index.html";
    file = file.fromLastOccurrenceOf ("/", false, false);

    int size = 0;
    const auto* bytes = reinterpret_cast<const std::byte*> (resources.file (file, size));
    if (bytes == nullptr)
        return std::nullopt;
    const auto extension = file.containsChar ('.') ? file.fromLastOccurrenceOf (".", false, false) : "";
    return juce::WebBrowserComponent::Resource{std::vector<std::byte> (bytes, bytes + size),
                                               mimeFor (extension)};
}
} // namespace praxle
