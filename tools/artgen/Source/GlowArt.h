#pragma once

#include <juce_graphics/juce_graphics.h>

// The light along a side of the window: a lit pipe with a soft halo that
// spills more towards the panel than towards the outer edge. Its brightness
// breathes once per loop, and the last frame leads smoothly back to the first.
class GlowArt
{
public:
    enum class Side { left, right };

    static juce::Image drawStrip (Side side);
    static float brightnessOf (int frame);

private:
    static void drawFrame (juce::Image& strip, int frame, Side side);
};
