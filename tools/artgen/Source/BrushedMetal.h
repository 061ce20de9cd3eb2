#pragma once

#include <juce_graphics/juce_graphics.h>

// Fine horizontal grain of brushed metal, laid over what is already drawn.
// The grain varies slowly along each row so that the PNG stays small.
class BrushedMetal
{
public:
    static void brush (juce::Image& image, juce::Rectangle<int> area, float strength, int seed);
};
