#pragma once

#include <juce_graphics/juce_graphics.h>

// The large rotary knob of Ratio, Threshold and Make-up: a knurled black skirt
// under a spun-metal cap whose cream pointer sweeps 270 degrees, from about
// half past seven at the minimum to half past four at the maximum.
class KnobArt
{
public:
    static juce::Image drawStrip();
    static void drawFrame (juce::Graphics& g, float position);
};
