#pragma once

#include "frame/FxProcessor.h"

#include <juce_gui_extra/juce_gui_extra.h>

namespace praxle
{
/** The effect's editor window: one web view filling the window, showing the page compiled
    into the plug-in, with every parameter relayed to the page. The window keeps the page's
    aspect ratio. "PRAXLE_UI_URL" points the web view at a development page instead. */
class WebEditor : public juce::AudioProcessorEditor, private juce::Timer
{
public:
    explicit WebEditor (FxProcessor& processorToEdit);
    ~WebEditor () override;

    void resized () override;

    /** MIME type for a file extension, compared in lower case. */
    static juce::String mimeFor (const juce::String& extension);

    /** The embedded page file for a requested path below the resource root: the query is
        dropped, "/" means index.html and only the file name counts. */
    static std::optional<juce::WebBrowserComponent::Resource> resourceFor (const juce::String& path);

    /** True when url lies under base: base is a prefix ending at a path boundary, so that a
        look-alike address that merely starts with the same characters is refused. */
    static bool isUnder (const juce::String& url, const juce::String& base);

    /** The web view, which refuses to navigate anywhere but the page's own addresses. */
    class Browser : public juce::WebBrowserComponent
    {
    public:
        Browser (const Options& options, const juce::String& developmentUrl);
        ~Browser () override;
        bool pageAboutToLoad (const juce::String& url) override;

    private:
        juce::String uiUrl;
    };

private:
    void timerCallback () override {}
    juce::WebBrowserComponent::Options browserOptions ();
    void applyAspect ();

    FxProcessor& processor;
    std::vector<std::unique_ptr<juce::WebSliderRelay>> sliderRelays;
    std::vector<std::unique_ptr<juce::WebToggleButtonRelay>> toggleRelays;
    std::vector<std::unique_ptr<juce::WebComboBoxRelay>> comboRelays;
    std::vector<std::unique_ptr<juce::WebSliderParameterAttachment>> sliderAttachments;
    std::vector<std::unique_ptr<juce::WebToggleButtonParameterAttachment>> toggleAttachments;
    std::vector<std::unique_ptr<juce::WebComboBoxParameterAttachment>> comboAttachments;
    std::unique_ptr<Browser> browser;
    juce::String uiUrl;
    /** The page's stage width over its height. */
    double aspect = 1363.0 / 1212.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WebEditor)
};
} // namespace praxle
