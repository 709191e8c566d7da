/*
 * Puts an empty window on screen first; the editor handed over later sets its size.
 */
#include "PluginWindow.h"

namespace praxle::host
{

PluginWindow::PluginWindow()
    : DocumentWindow ("Tollivar", juce::Colours::black, 0)
{
    setSize (400, 300);
    setVisible (true);
}

void PluginWindow::show (juce::AudioProcessorEditor* editor)
{
    setContentOwned (editor, true);
}

} // namespace praxle::host
