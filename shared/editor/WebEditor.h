#pragma once

#include "editor/NativeFunctions.h"
#include "frame/FxProcessor.h"

#include <juce_gui_extra/juce_gui_extra.h>

namespace praxle
{
/** The effect's editor window: one web view filling the window, showing the page compiled
    into the plug-in, with every parameter relayed to the page and the page's calls answered
    by NativeFunctions. The window keeps the page's aspect ratio. "PRAXLE_UI_URL" points the
    web view at a development page instead of the embedded one. */
class WebEditor : public juce::AudioProcessorEditor, private juce::Timer
{
public:
    explicit WebEditor (FxProcessor& processorToEdit);
    ~WebEditor() override;

    void resized() override;

    /** MIME type for a file extension, compared in lower case. */
    static juce::String mimeFor (const juce::String& extension);

    /** The effect's page file for a requested path below the resource root: the query is
        dropped, "/" means index.html and only the file name counts, case-sensitively.
        Nothing for a file that the effect does not hold. */
    static std::optional<juce::WebBrowserComponent::Resource> resourceFor (const PluginResources& resources,
                                                                           const juce::String& path);

    /** The web view, which refuses to navigate anywhere but the page's own addresses. */
    class Browser : public juce::WebBrowserComponent
    {
    public:
        Browser (const Options& options, const juce::String& developmentUrl);
        ~Browser() override;
        bool pageAboutToLoad (const juce::String& url) override;

        /** The navigation policy: url lies under the resource root, or under developmentUrl
            when that is set (as URLs, see isUnderUrl). */
        static bool allows (const juce::String& url, const juce::String& developmentUrl);

    private:
        juce::String uiUrl;
    };

    /** The page's stage width over its height; the window keeps this shape. */
    double getAspect() const { return aspect; }
    /** Takes the aspect of a stage of width x height (CSS pixels); sizes that give no
        positive finite aspect leave the window as it is. */
    void setStageSize (double width, double height);
    /** Sets the window to width pixels (clamped to the allowed range) at the current aspect. */
    void setWindowWidth (int width);

private:
    void timerCallback() override;
    juce::WebBrowserComponent::Options browserOptions();
    juce::WebBrowserComponent::Options withRelays (juce::WebBrowserComponent::Options options);
    void applyAspect();

    FxProcessor& effect;
    NativeFunctions functions;
    std::vector<std::unique_ptr<juce::WebSliderRelay>> sliderRelays;
    std::vector<std::unique_ptr<juce::WebToggleButtonRelay>> toggleRelays;
    std::vector<std::unique_ptr<juce::WebComboBoxRelay>> comboRelays;
    std::vector<std::unique_ptr<juce::WebSliderParameterAttachment>> sliderAttachments;
    std::vector<std::unique_ptr<juce::WebToggleButtonParameterAttachment>> toggleAttachments;
    std::vector<std::unique_ptr<juce::WebComboBoxParameterAttachment>> comboAttachments;
    std::unique_ptr<Browser> browser;
    juce::String uiUrl;
    double aspect;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WebEditor)
};
} // namespace praxle
