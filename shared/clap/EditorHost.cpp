#include "clap/EditorHost.h"

#include "clap/MessageLoop.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The framework's own wrappers reconcile a host's scale with the desktop's through this private
// manager; the public AudioProcessorEditor::setScaleFactor alone would not follow the scale of
// the display the window is on, nor convert sizes between the host's pixels and the editor's.
#include <juce_audio_plugin_client/detail/juce_PluginScaleFactorUtilities.h>

#include <algorithm>
#include <cstring>
#include <limits>

namespace praxle::clap
{
namespace
{
// The web view's animations and the meters run at up to 60 frames a second; a shorter period
// would only cost the host's main thread.
constexpr unsigned timerPeriodMs = 16;
// Aspect ratios go to the host as a fraction of two integers with this denominator.
constexpr double aspectDenominator = 10000.0;
} // namespace

/** The component that the host's window holds: the editor, scaled to the host's pixels. While
    any such window exists the host drives the framework's message loop. */
class EditorHost::Window final : public juce::Component,
                                 private juce::detail::PluginScaleFactorManagerListener
{
public:
    // The editor is created in the initialiser list, after `loop` and `scale`, because members are
    // built in the order they are declared.
    Window (juce::AudioProcessor& processorToUse, const HostAccess& hostToUse)
        : processor (processorToUse)
        , host (hostToUse)
        , editor (processor.createEditorAndMakeActive())
    {
        // A processor may offer no editor; the window then stays empty and hasEditor() tells the
        // owner to discard it.
        if (editor == nullptr)
            return;
        scale.addListener (*this);
        scale.startObserving (*this);
        setOpaque (true);
        addAndMakeVisible (*editor);
        fitEditor();
    }

    ~Window() override
    {
        // Without an editor the constructor attached no listener, so there is nothing to undo.
        if (editor == nullptr)
            return;
        scale.stopObserving (*this);
        scale.removeListener (*this);
        // The processor keeps a pointer to its active editor and must be told to forget it before
        // the editor is deleted.
        processor.editorBeingDeleted (editor.get());
        editor.reset();
        // Still on the message thread: the event loop goes back to the framework's own thread
        // only when the members go.
        removeFromDesktop();
    }

    bool hasEditor() const { return editor != nullptr; }
    juce::detail::PluginScaleFactorManager& scaling() { return scale; }
    const juce::detail::PluginScaleFactorManager& scaling() const { return scale; }
    juce::AudioProcessorEditor& content() const { return *editor; }
    void runMessages() { loop.pump(); }

    /** The editor bounds nearest to a host size, in the editor's own units. */
    juce::Rectangle<int> nearestBounds (std::uint32_t width, std::uint32_t height) const
    {
        auto bounds = inEditorUnits (width, height);
        if (auto* constrainer = editor->getConstrainer())
            constrainer->checkBounds (bounds, editor->getBounds(), {}, false, false, true, true);
        return bounds;
    }

    /** The editor bounds for a size the host has settled on: the whole size, within the
        editor's limits only, so that the page fills the host's window whatever its shape. */
    juce::Rectangle<int> hostBounds (std::uint32_t width, std::uint32_t height) const
    {
        auto bounds = inEditorUnits (width, height);
        if (const auto* constrainer = editor->getConstrainer())
            bounds.setSize (std::clamp (bounds.getWidth(), constrainer->getMinimumWidth(),
                                        constrainer->getMaximumWidth()),
                            std::clamp (bounds.getHeight(), constrainer->getMinimumHeight(),
                                        constrainer->getMaximumHeight()));
        return bounds;
    }

    void resizeFromHost (juce::Rectangle<int> bounds)
    {
        // Setting the editor's bounds calls childBoundsChanged() before it returns. The flag stops
        // that call from asking the host for a resize in answer to the host's own.
        const juce::ScopedValueSetter<bool> fromHost (resizingFromHost, true);
        editor->setBounds (bounds);
        // Needed here because childBoundsChanged() returned early and did not fit the window.
        fitEditor();
    }

    // The window is declared opaque, so it has to fill its whole area itself.
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }

private:
    /** A host size in the editor's own units, at the origin. */
    juce::Rectangle<int> inEditorUnits (std::uint32_t width, std::uint32_t height) const
    {
        return scale.convertFromHostBounds ({static_cast<int> (width), static_cast<int> (height)})
            .toNearestInt()
            .withZeroOrigin();
    }

    void fitEditor() { setSize (editor->getWidth(), editor->getHeight()); }

    // Reached when the editor changes its own size: the window follows it at once, then the host
    // is asked to match, in its own pixels.
    void childBoundsChanged (juce::Component*) override
    {
        if (resizingFromHost || editor == nullptr)
            return;
        fitEditor();
        const auto hostBounds = scale.convertToHostBounds (getLocalBounds().toFloat());
        host.requestResize (static_cast<unsigned> (hostBounds.getWidth()),
                            static_cast<unsigned> (hostBounds.getHeight()));
    }

    // A change to the native window can alter the conversion to host pixels, so the size is worked
    // out and requested again.
    void peerBoundsDidUpdate() override { childBoundsChanged (nullptr); }

    juce::AudioProcessor& processor;
    const HostAccess& host;
    // First in, last out: the host's thread is the message thread for the editor's whole life.
    messages::HostDriven loop;
    juce::detail::PluginScaleFactorManager scale;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    bool resizingFromHost = false;
};

EditorHost::EditorHost (juce::AudioProcessor& processor, const HostAccess& hostToUse)
    : host (hostToUse)
{
    // Without a timer nothing would pump the message loop, so no window is made and isValid()
    // stays false.
    if (host.registerTimer (timerPeriodMs, timer))
        window = std::make_unique<Window> (processor, host);
}

EditorHost::~EditorHost()
{
    // The window goes while the timer is still registered. An invalid id means registration never
    // succeeded, so there is nothing to give back.
    window.reset();
    if (timer != CLAP_INVALID_ID)
        host.unregisterTimer (timer);
}

bool EditorHost::supports (const char* api, bool floating)
{
    return ! floating && api != nullptr && std::strcmp (api, CLAP_WINDOW_API_X11) == 0;
}

bool EditorHost::isValid() const
{
    return window != nullptr && window->hasEditor();
}

bool EditorHost::setScale (double scale)
{
    // The first test refuses zero, negative and NaN scales, the second infinity.
    if (! (scale > 0.0) || ! std::isfinite (scale))
        return false;
    window->scaling().setHostScale (static_cast<float> (scale));
    return true;
}

bool EditorHost::size (std::uint32_t& width, std::uint32_t& height) const
{
    // The host works in its own pixels, so the window's size is converted before it is reported.
    const auto bounds = window->scaling().convertToHostBounds (window->getLocalBounds().toFloat());
    width = static_cast<std::uint32_t> (bounds.getWidth());
    height = static_cast<std::uint32_t> (bounds.getHeight());
    return true;
}

bool EditorHost::canResize() const
{
    return window->content().isResizable();
}

bool EditorHost::resizeHints (clap_gui_resize_hints_t& hints) const
{
    const auto resizable = canResize();
    const auto* constrainer = window->content().getConstrainer();
    // Zero means that no ratio is fixed, and the hints then leave the host free to choose any
    // shape.
    const auto aspect = constrainer != nullptr ? constrainer->getFixedAspectRatio() : 0.0;
    hints.can_resize_horizontally = hints.can_resize_vertically = resizable;
    hints.preserve_aspect_ratio = resizable && aspect > 0.0;
    // A fixed ratio of 1.5 goes out as 15000 to 10000. Rounding to the nearest integer keeps the
    // error within half a unit of the width.
    hints.aspect_ratio_width = hints.preserve_aspect_ratio
                                   ? static_cast<std::uint32_t> (std::lround (aspect * aspectDenominator))
                                   : 0;
    hints.aspect_ratio_height =
        hints.preserve_aspect_ratio ? static_cast<std::uint32_t> (aspectDenominator) : 0;
    return true;
}

bool EditorHost::adjustSize (std::uint32_t& width, std::uint32_t& height) const
{
    if (! canResize())
        return false;
    // Answers with the size that would be used and changes nothing. setSize() goes through the
    // same nearestBounds(), so the two follow the same constraints.
    const auto hostBounds =
        window->scaling().convertToHostBounds (window->nearestBounds (width, height).toFloat());
    width = static_cast<std::uint32_t> (hostBounds.getWidth());
    height = static_cast<std::uint32_t> (hostBounds.getHeight());
    return true;
}

bool EditorHost::setSize (std::uint32_t width, std::uint32_t height)
{
    if (! canResize())
        return false;
    window->resizeFromHost (window->hostBounds (width, height));
    return true;
}

bool EditorHost::setParent (const clap_window_t& parent)
{
    if (parent.api == nullptr || std::strcmp (parent.api, CLAP_WINDOW_API_X11) != 0 || parent.x11 == 0)
        return false;
    // Passing the host's window handle makes this component's native window a child of it instead
    // of a separate desktop window.
    window->addToDesktop (0, reinterpret_cast<void*> (parent.x11));
    return window->isOnDesktop();
}

bool EditorHost::setVisible (bool visible)
{
    window->setVisible (visible);
    return true;
}

void EditorHost::onTimer (clap_id id)
{
    // The timer is registered before the window exists, so a tick may find none. Ticks for other
    // ids are ignored.
    if (id == timer && window != nullptr)
        window->runMessages();
}
} // namespace praxle::clap
