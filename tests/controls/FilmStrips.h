#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Synthetic film strips whose frames each have their own opaque colour, so
    the frame a control drew can be read back from its pixels. */
namespace filmstrips
{
    inline juce::Colour colourOfFrame (int frame)
    {
        return juce::Colour::fromRGB ((juce::uint8) frame, (juce::uint8) (255 - frame), 40);
    }

    inline juce::Image makeStrip (int width, int frameCount, int rowsPerFrame)
    {
        juce::Image strip (juce::Image::ARGB, width, frameCount * rowsPerFrame, true);
        juce::Graphics g (strip);

        for (int frame = 0; frame < frameCount; ++frame)
        {
            g.setColour (colourOfFrame (frame));
            g.fillRect (0, frame * rowsPerFrame, width, rowsPerFrame);
        }

        return strip;
    }

    constexpr int nothingDrawn = -1;
    constexpr int unknownColour = -2;

    /** The frame whose colour a pixel holds. */
    inline int frameAt (const juce::Image& picture, int x, int y)
    {
        const auto pixel = picture.getPixelAt (x, y);

        if (pixel.getAlpha() == 0)
            return nothingDrawn;

        const int frame = pixel.getRed();
        return pixel == colourOfFrame (frame) ? frame : unknownColour;
    }

    /** The frame a component shows, read at its top-left corner; a component
        that shows parts of two frames reports unknownColour. */
    inline int frameShownBy (juce::Component& component)
    {
        const auto snapshot = component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
        const int top = frameAt (snapshot, 0, 0);
        const int bottom = frameAt (snapshot, 0, snapshot.getHeight() - 1);
        return top == bottom ? top : unknownColour;
    }
}
