#pragma once

#include <juce_graphics/juce_graphics.h>

// The VU meter. The level strip holds the whole meter (face, scales and black
// needle); the gain-reduction strip holds only the red needle, which rests on
// the right and swings left as the gain comes down. Both needles share one pivot.
class MeterArt
{
public:
    static juce::Image drawLevelStrip();
    static juce::Image drawReductionStrip();

    static void drawFace (juce::Graphics& g);
    static void drawNeedle (juce::Graphics& g, float angle, juce::Colour colour);
    static void drawPivotCover (juce::Graphics& g);
    static void drawGlass (juce::Graphics& g);

    static float levelAngle (float position);
    static float reductionAngle (float position);
};
