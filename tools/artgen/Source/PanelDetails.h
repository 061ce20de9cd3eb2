#pragma once

#include <juce_graphics/juce_graphics.h>

// Small pieces of hardware drawn on the panel, all lit from above.
class PanelDetails
{
public:
    static void screw (juce::Graphics& g, juce::Point<float> centre, float radius, float slotAngle);
    static void recess (juce::Graphics& g, juce::Rectangle<float> area, float corner, juce::Colour floor);
    static void plate (juce::Graphics& g, juce::Rectangle<float> area);
    static void softShadow (juce::Graphics& g, const juce::Path& shape, juce::Point<float> offset,
                            float spread, float opacity);
};
