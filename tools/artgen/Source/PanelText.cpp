#include "PanelText.h"

void PanelText::draw (juce::Graphics& g, const juce::String& text, juce::Font font,
                      juce::Rectangle<float> area, juce::Colour colour,
                      juce::Justification justification, float tracking)
{
    font.setExtraKerningFactor (tracking);

    juce::GlyphArrangement glyphs;
    glyphs.addFittedText (font, text, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                          justification, 1, 1.0f);

    // Tracking adds space after the last letter too; take half of it back so
    // that centred words stay centred.
    if (justification.testFlags (juce::Justification::horizontallyCentred))
        glyphs.moveRangeOfGlyphs (0, -1, font.getHeight() * tracking * 0.5f, 0.0f);

    juce::Path outline;
    glyphs.createPath (outline);

    g.setColour (juce::Colours::black.withAlpha (0.55f));
    g.fillPath (outline, juce::AffineTransform::translation (0.0f, 1.0f));
    g.setColour (colour);
    g.fillPath (outline);
}
