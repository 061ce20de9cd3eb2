#pragma once

#include <juce_graphics/juce_graphics.h>

// The faceplate's typefaces, Liberation Sans read from its font files so that
// the lettering does not depend on the machine's font matching.
class PanelFonts
{
public:
    static juce::Font regular (float height);
    static juce::Font bold (float height);

private:
    static juce::Font load (const char* fileName, bool isBold, float height);
};
