#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace praxle::host
{

/** A host's plug-in window. It is on screen before the editor is made: an LV2 editor
    opens its own X window the moment it is created, and on an X server without a window
    manager (Xvfb) that fails with BadAtom unless a window of this process has already
    registered the window-manager atoms. */
class PluginWindow : public juce::DocumentWindow
{
public:
    PluginWindow();

    /** Shows the editor, which the window then owns, at the editor's own size. */
    void show (juce::AudioProcessorEditor* editor);
};

} // namespace praxle::host
