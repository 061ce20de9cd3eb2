#pragma once

#include <juce_graphics/juce_graphics.h>

// Where the editor window places its children: the pictures must line up with these.
namespace EditorLayout
{
    inline const juce::Rectangle<int> window { 0, 0, 720, 582 };

    inline const juce::Rectangle<int> bigDials[] { { 101, 312, 142, 142 },
                                                   { 288, 312, 142, 142 },
                                                   { 480, 312, 142, 142 } };
    inline const juce::Rectangle<int> faders[] { { 269, 118, 79, 189 },
                                                 { 363, 118, 79, 189 } };

    inline const juce::Rectangle<int> bigDialLabels[] { { 151, 454, 40, 24 },
                                                        { 336, 454, 40, 24 },
                                                        { 527, 454, 40, 24 } };
    inline const juce::Rectangle<int> faderLabels[] { { 264, 307, 40, 24 },
                                                      { 408, 307, 40, 24 } };

    inline const juce::Rectangle<int> meters[] { { 99, 159, 135, 83 },
                                                 { 484, 159, 135, 83 } };

    inline const juce::Rectangle<int> powerSwitch { 340, 58, 43, 43 };

    inline const juce::Rectangle<int> glows[] { { 5, 5, 48, 572 },
                                                { 667, 5, 48, 572 } };

    inline const juce::Colour bigDialTextColour { 0xff183343 };
    inline const juce::Colour faderTextColour { 0xff0b1b25 };
}

// Frame geometry of the strips.
namespace StripLayout
{
    constexpr int dialFrames = 101;
    constexpr int knobSize = 142;
    constexpr int faderWidth = 79;
    constexpr int faderHeight = 189;

    constexpr int meterFrames = 101;
    constexpr int meterWidth = 135;
    constexpr int meterHeight = 83;

    constexpr int glowFrames = 52;
    constexpr int glowWidth = 48;
    constexpr int glowHeight = 572;

    constexpr int switchSize = 43;

    // The fader's slot, in frame coordinates: the cap's centre travels from
    // faderCapLowest (frame 0) up to faderCapHighest (last frame).
    constexpr float faderSlotX = 39.5f;
    constexpr float faderCapLowest = 164.0f;
    constexpr float faderCapHighest = 26.0f;

    // The glow's light pipe runs down the middle of its strip.
    constexpr float glowPipeX = 24.0f;
    constexpr float glowPipeTop = 18.0f;
    constexpr float glowPipeBottom = 554.0f;
}
