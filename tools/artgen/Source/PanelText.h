#pragma once

#include <juce_graphics/juce_graphics.h>

// Lettering printed on the panel: letter-spaced, with a faint engraving shadow.
class PanelText
{
public:
    static void draw (juce::Graphics& g, const juce::String& text, juce::Font font,
                      juce::Rectangle<float> area, juce::Colour colour,
                      juce::Justification justification = juce::Justification::centred,
                      float tracking = 0.12f);
};
