#pragma once

#include <juce_graphics/juce_graphics.h>

/** Where the editor window's children lie, and the sizes of the pictures they
    show. The editor places its children from here, and the art generator
    (tools/artgen) draws the pictures to fit. The box of every child that
    shows a picture is one frame of it; the Attack and Release dials cut
    their square knob to the strip's width. */
namespace EditorLayout
{
    struct Box
    {
        int x, y, width, height;

        juce::Rectangle<int> rectangle() const { return { x, y, width, height }; }
    };

    constexpr int windowWidth = 720;
    constexpr int windowHeight = 582;

    // The film strips' frames and the switch's pictures.
    constexpr int dialFrameCount = 101;             // rotdial and vertdial
    constexpr int rotdialFrameSize = 142;           // square frames: Ratio, Threshold, MakeUpGain
    constexpr int vertdialFrameWidth = 79;          // Attack, Release
    constexpr int vertdialFrameHeight = 189;
    constexpr int meterFrameCount = 101;            // uvmain and uvred
    constexpr int meterFrameWidth = 135;
    constexpr int meterFrameHeight = 83;
    constexpr int glowFrameCount = 52;
    constexpr int glowFrameWidth = 48;
    constexpr int glowFrameHeight = 572;
    constexpr int onOffPictureSize = 43;            // square: on and off

    /** A dial's knob is a frameSize square at its top-left corner; labelX and
        labelY place the dial's own label, which the window hides. */
    struct DialPlace
    {
        Box box;
        int frameSize;
        int labelX;
        int labelY;
    };

    constexpr DialPlace dials[] = {     // parameters 0 to 4
        { { 101, 312, rotdialFrameSize, rotdialFrameSize }, rotdialFrameSize, 30, -20 },
        { { 288, 312, rotdialFrameSize, rotdialFrameSize }, rotdialFrameSize, 17, -41 },
        { { 480, 312, rotdialFrameSize, rotdialFrameSize }, rotdialFrameSize, 17, -41 },
        { { 269, 118, vertdialFrameWidth, vertdialFrameHeight }, vertdialFrameHeight, 17, -41 },
        { { 363, 118, vertdialFrameWidth, vertdialFrameHeight }, vertdialFrameHeight, 17, -41 },
    };

    /** A value text: plain Arial of valueTextHeight, centred in its box. */
    struct ValueLabelPlace
    {
        Box box;
        juce::uint32 textColour;    // ARGB
    };

    constexpr float valueTextHeight = 15.7f;

    constexpr ValueLabelPlace valueLabels[] = {     // parameters 0 to 4
        { { 151, 454, 40, 24 }, 0xff183343 },
        { { 336, 454, 40, 24 }, 0xff183343 },
        { { 527, 454, 40, 24 }, 0xff183343 },
        { { 264, 307, 40, 24 }, 0xff0b1b25 },
        { { 408, 307, 40, 24 }, 0xff0b1b25 },
    };

    // Each side's gain-reduction meter lies exactly over its level meter.
    constexpr Box leftMeters { 99, 159, meterFrameWidth, meterFrameHeight };
    constexpr Box rightMeters { 484, 159, meterFrameWidth, meterFrameHeight };

    constexpr Box onOffSwitch { 340, 58, onOffPictureSize, onOffPictureSize };
    constexpr Box leftGlow { 5, 5, glowFrameWidth, glowFrameHeight };
    constexpr Box rightGlow { 667, 5, glowFrameWidth, glowFrameHeight };
}
