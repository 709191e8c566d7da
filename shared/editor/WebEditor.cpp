#include "editor/WebEditor.h"

#include "editor/EditorGeometry.h"
#include "editor/UrlPrefix.h"

namespace praxle
{
namespace
{
constexpr int levelsPerSecond = 30;

juce::String environmentUiUrl()
{
    return juce::SystemStats::getEnvironmentVariable ("PRAXLE_UI_URL", {});
}
} // namespace

//==============================================================================
WebEditor::Browser::Browser (const Options& options, const juce::String& developmentUrl)
    : juce::WebBrowserComponent (options)
    , uiUrl (developmentUrl)
{
}

WebEditor::Browser::~Browser() = default;

bool WebEditor::Browser::allows (const juce::String& url, const juce::String& developmentUrl)
{
    return isUnderUrl (url, getResourceProviderRoot()) || isUnderUrl (url, developmentUrl);
}

bool WebEditor::Browser::pageAboutToLoad (const juce::String& url)
{
    return allows (url, uiUrl);
}

//==============================================================================
WebEditor::WebEditor (FxProcessor& processorToEdit)
    : juce::AudioProcessorEditor (processorToEdit)
    , effect (processorToEdit)
    , functions (processorToEdit,
                 {[this] (double width, double height) { setStageSize (width, height); },
                  [this] (int width) { setWindowWidth (width); },
                  [] (const juce::File& folder) { folder.revealToUser(); }},
                 PageLog (PageLog::defaultFileFor (processorToEdit.getName())))
    , uiUrl (environmentUiUrl())
    , aspect (processorToEdit.pluginResources().stageAspect)
{
    browser = std::make_unique<Browser> (withRelays (functions.registerWith (browserOptions())), uiUrl);
    addAndMakeVisible (*browser);
    browser->goToURL (uiUrl.isNotEmpty() ? uiUrl : juce::WebBrowserComponent::getResourceProviderRoot());

    setResizable (true, true);
    applyAspect();
    startTimerHz (levelsPerSecond);
}

WebEditor::~WebEditor() = default;

juce::WebBrowserComponent::Options WebEditor::browserOptions()
{
    // No allowed origin: the page shares the resource root's origin and needs none, and any
    // origin named here could read every embedded file from its own scripts.
    return juce::WebBrowserComponent::Options()
        .withBackend (juce::WebBrowserComponent::Options::Backend::webview2)
        .withWinWebView2Options (juce::WebBrowserComponent::Options::WinWebView2().withUserDataFolder (
            juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("PraxleAudioWebView2")))
        .withNativeIntegrationEnabled()
        .withKeepPageLoadedWhenBrowserIsHidden()
        .withResourceProvider ([resources = effect.pluginResources()] (const juce::String& path)
                               { return resourceFor (resources, path); });
}

juce::WebBrowserComponent::Options WebEditor::withRelays (juce::WebBrowserComponent::Options options)
{
    auto* undoManager = effect.undoManagerForAttachments();
    for (auto* ranged : effect.rangedParameters())
    {
        const auto id = ranged->getParameterID();
        if (dynamic_cast<juce::AudioParameterChoice*> (ranged) != nullptr)
        {
            auto& relay = *comboRelays.emplace_back (std::make_unique<juce::WebComboBoxRelay> (id));
            options = options.withOptionsFrom (relay);
            comboAttachments.push_back (
                std::make_unique<juce::WebComboBoxParameterAttachment> (*ranged, relay, undoManager));
        }
        else if (dynamic_cast<juce::AudioParameterBool*> (ranged) != nullptr)
        {
            auto& relay = *toggleRelays.emplace_back (std::make_unique<juce::WebToggleButtonRelay> (id));
            options = options.withOptionsFrom (relay);
            toggleAttachments.push_back (
                std::make_unique<juce::WebToggleButtonParameterAttachment> (*ranged, relay, undoManager));
        }
        else
        {
            auto& relay = *sliderRelays.emplace_back (std::make_unique<juce::WebSliderRelay> (id));
            options = options.withOptionsFrom (relay);
            sliderAttachments.push_back (
                std::make_unique<juce::WebSliderParameterAttachment> (*ranged, relay, undoManager));
        }
    }
    return options;
}

//==============================================================================
void WebEditor::applyAspect()
{
    // Read before the new limits are set: setting them already squeezes the window.
    const auto width = geometry::keptWidth (getWidth());
    const auto limits = geometry::limitsFor (aspect);
    setResizeLimits (limits.minimumWidth, limits.minimumHeight, limits.maximumWidth, limits.maximumHeight);
    if (auto* sizeRules = getConstrainer())
        sizeRules->setFixedAspectRatio (aspect);
    setSize (width, geometry::heightFor (width, aspect));
}

void WebEditor::setStageSize (double width, double height)
{
    if (const auto stage = geometry::stageAspect (width, height))
    {
        aspect = *stage;
        applyAspect();
    }
}

void WebEditor::setWindowWidth (int width)
{
    const auto clamped = geometry::clampedWidth (width);
    setSize (clamped, geometry::heightFor (clamped, aspect));
}

void WebEditor::resized()
{
    if (browser != nullptr)
        browser->setBounds (getLocalBounds());
}

void WebEditor::timerCallback()
{
    browser->emitEventIfBrowserIsVisible ("levels", functions.takeLevels());
}
} // namespace praxle
