#pragma once

#include <juce_graphics/juce_graphics.h>

// The Attack and Release control: a fader cap that rides up its slot (the slot
// itself is printed on the faceplate), lowest at the minimum, highest at the maximum.
class FaderArt
{
public:
    static juce::Image drawStrip();
    static void drawFrame (juce::Graphics& g, float position);
};
