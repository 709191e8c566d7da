#include "editor/WebEditor.h"

#include <PraxleUI.h>

#include <map>

namespace praxle
{
namespace
{
constexpr int minimumWidth = 648;
constexpr int maximumWidth = 1944;
constexpr int openingWidth = 864;
constexpr int timerHz = 30;

juce::String environmentUiUrl ()
{
    const auto* value = std::getenv ("PRAXLE_UI_URL");
    return value != nullptr ? juce::String::fromUTF8 (value) : juce::String ();
}
} // namespace

juce::String WebEditor::mimeFor (const juce::String& extension)
{
    static const std::map<juce::String, juce::String> types{
        {"html", "text/html"},    {"js", "text/javascript"},    {"css", "text/css"},
        {"svg", "image/svg+xml"}, {"png", "image/png"},         {"webp", "image/webp"},
        {"jpg", "image/jpeg"},    {"json", "application/json"}, {"woff2", "font/woff2"},
    };
    const auto found = types.find (extension.toLowerCase ());
    return found != types.end () ? found->second : juce::String ("application/octet-stream");
}

std::optional<juce::WebBrowserComponent::Resource> WebEditor::resourceFor (const juce::String& path)
{
    auto file = path.upToFirstOccurrenceOf ("?", false, false);
    if (file.isEmpty () || file == "/")
        file = "/index.html";
    file = file.fromLastOccurrenceOf ("/", false, false);

    for (int i = 0; i < PraxleUI::namedResourceListSize; ++i)
    {
        if (file != PraxleUI::originalFilenames[i])
            continue;
        int size = 0;
        const auto* bytes = PraxleUI::getNamedResource (PraxleUI::namedResourceList[i], size);
        const auto* first = reinterpret_cast<const std::byte*> (bytes);
        return juce::WebBrowserComponent::Resource{std::vector<std::byte> (first, first + size),
                                                   mimeFor (file.fromLastOccurrenceOf (".", false, false))};
    }
    return std::nullopt;
}

bool WebEditor::isUnder (const juce::String& url, const juce::String& base)
{
    if (base.isEmpty () || !url.startsWith (base))
        return false;
    if (base.endsWithChar ('/') || url.length () == base.length ())
        return true;
    return juce::String ("/?#").containsChar (url[base.length ()]);
}

//==============================================================================
WebEditor::Browser::Browser (const Options& options, const juce::String& developmentUrl)
    : juce::WebBrowserComponent (options)
    , uiUrl (developmentUrl)
{
}

WebEditor::Browser::~Browser () = default;

bool WebEditor::Browser::pageAboutToLoad (const juce::String& url)
{
    return isUnder (url, getResourceProviderRoot ()) || isUnder (url, uiUrl);
}

//==============================================================================
WebEditor::WebEditor (FxProcessor& processorToEdit)
    : juce::AudioProcessorEditor (processorToEdit)
    , processor (processorToEdit)
    , uiUrl (environmentUiUrl ())
{
    auto options = browserOptions ();
    for (auto* parameter : processor.getParameters ())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        if (ranged == nullptr)
            continue;
        const auto id = ranged->getParameterID ();
        auto* undo = &processor.undoManager;
        if (dynamic_cast<juce::AudioParameterChoice*> (ranged) != nullptr)
        {
            auto& relay = *comboRelays.emplace_back (std::make_unique<juce::WebComboBoxRelay> (id));
            options = options.withOptionsFrom (relay);
            comboAttachments.push_back (
                std::make_unique<juce::WebComboBoxParameterAttachment> (*ranged, relay, undo));
        }
        else if (dynamic_cast<juce::AudioParameterBool*> (ranged) != nullptr)
        {
            auto& relay = *toggleRelays.emplace_back (std::make_unique<juce::WebToggleButtonRelay> (id));
            options = options.withOptionsFrom (relay);
            toggleAttachments.push_back (
                std::make_unique<juce::WebToggleButtonParameterAttachment> (*ranged, relay, undo));
        }
        else
        {
            auto& relay = *sliderRelays.emplace_back (std::make_unique<juce::WebSliderRelay> (id));
            options = options.withOptionsFrom (relay);
            sliderAttachments.push_back (
                std::make_unique<juce::WebSliderParameterAttachment> (*ranged, relay, undo));
        }
    }

    browser = std::make_unique<Browser> (options, uiUrl);
    addAndMakeVisible (*browser);
    browser->goToURL (uiUrl.isNotEmpty () ? uiUrl : juce::WebBrowserComponent::getResourceProviderRoot ());

    setResizable (true, true);
    setSize (openingWidth, juce::roundToInt (openingWidth / aspect));
    applyAspect ();
    startTimerHz (timerHz);
}

WebEditor::~WebEditor () = default;

juce::WebBrowserComponent::Options WebEditor::browserOptions ()
{
    return juce::WebBrowserComponent::Options ()
        .withBackend (juce::WebBrowserComponent::Options::Backend::webview2)
        .withWinWebView2Options (juce::WebBrowserComponent::Options::WinWebView2 ().withUserDataFolder (
            juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("PraxleAudioWebView2")))
        .withNativeIntegrationEnabled ()
        .withKeepPageLoadedWhenBrowserIsHidden ()
        .withResourceProvider ([] (const juce::String& path) { return resourceFor (path); });
}

void WebEditor::applyAspect ()
{
    setResizeLimits (minimumWidth, juce::roundToInt (minimumWidth / aspect), maximumWidth,
                     juce::roundToInt (maximumWidth / aspect));
    if (auto* sizeRules = getConstrainer ())
        sizeRules->setFixedAspectRatio (aspect > 0.0 ? aspect : 0.0);
    const auto width =
        getWidth () < 1 ? openingWidth : juce::jlimit (minimumWidth, maximumWidth, getWidth ());
    setSize (width, juce::roundToInt (width / aspect));
}

void WebEditor::resized ()
{
    if (browser != nullptr)
        browser->setBounds (getLocalBounds ());
}
} // namespace praxle
