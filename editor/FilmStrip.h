#pragma once

#include <juce_graphics/juce_graphics.h>

/** A film strip: one picture of frames stacked from top to bottom, frame 0
    at the top, each frame as wide as the picture and frameHeight rows tall.
    Where a frame lies, and how the controls choose the frame for a position
    p in 0..1: the dials in double precision, the meters and glows in single
    precision. */
namespace FilmStrip
{
    /** The number of whole frames in a strip of stripHeight rows. */
    inline int frameCount (int stripHeight, int frameHeight) noexcept
    {
        return stripHeight / frameHeight;
    }

    /** The first row of a frame. */
    inline int topRowOf (int frame, int frameHeight) noexcept
    {
        return frame * frameHeight;
    }

    /** The rectangle of a frame in a strip stripWidth pixels wide. */
    inline juce::Rectangle<int> areaOf (int frame, int stripWidth, int frameHeight) noexcept
    {
        return { 0, topRowOf (frame, frameHeight), stripWidth, frameHeight };
    }

    /** The dials' frame: trunc (n x p), with n the number of whole frames and
        the product in double precision. The top of the range, which would
        land one frame past a strip of whole frames, shows the last frame. */
    inline int dialFrame (int stripHeight, int frameHeight, double position) noexcept
    {
        const int frame = (int) ((double) frameCount (stripHeight, frameHeight) * position);
        return topRowOf (frame, frameHeight) == stripHeight ? frame - 1 : frame;
    }

    /** The meters' and glows' frame: trunc ((stripHeight / frameHeight) x p),
        all in single precision, the quotient first. The position is taken
        as it is: the caller keeps it within the strip. */
    inline int animatorFrame (int stripHeight, int frameHeight, float position) noexcept
    {
        const float frames = (float) stripHeight / (float) frameHeight;
        return (int) (frames * position);
    }

    /** Draws a frame unscaled at the graphics context's origin. */
    inline void drawFrame (juce::Graphics& g, const juce::Image& strip, int stripWidth, int frame, int frameHeight)
    {
        g.drawImage (strip, 0, 0, stripWidth, frameHeight, 0, topRowOf (frame, frameHeight), stripWidth, frameHeight, false);
    }
}
