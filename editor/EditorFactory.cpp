#include "OmbrelaneAudioProcessorEditor.h"

// The processor's editor is built here, with the editor, so that the engine
// itself does not depend on the window.

bool OmbrelaneAudioProcessor::hasEditor() const
{
    return true;
}

juce::AudioProcessorEditor* OmbrelaneAudioProcessor::createEditor()
{
    return new OmbrelaneAudioProcessorEditor (this);
}
