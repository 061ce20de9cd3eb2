#pragma once

#include <juce_graphics/juce_graphics.h>

// The editor's background: the whole 720 x 582 faceplate with its lettering,
// the recesses and scales around the controls and the plates under the values.
class FaceplateArt
{
public:
    static juce::Image draw();

private:
    static void drawPanel (juce::Graphics& g, juce::Image& image);
    static void drawCheeks (juce::Graphics& g);
    static void drawHeader (juce::Graphics& g);
    static void drawOnOffSwitchSeat (juce::Graphics& g);
    static void drawFaderSection (juce::Graphics& g);
    static void drawMeterWindows (juce::Graphics& g);
    static void drawDialDeck (juce::Graphics& g, juce::Image& image);
    static void drawBigDialScale (juce::Graphics& g, juce::Point<float> centre);
    static void drawValuePlates (juce::Graphics& g);
    static void drawFootnote (juce::Graphics& g);
};
