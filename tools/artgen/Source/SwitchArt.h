#pragma once

#include <juce_graphics/juce_graphics.h>

// The on/off switch, a round push-button: a dark cap in a metal bezel with a
// power sign and a ring, both unlit when off and glowing amber when on.
class SwitchArt
{
public:
    static juce::Image draw (bool lit);
};
