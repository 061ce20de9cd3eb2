#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>

// Stacks frames from top to bottom into one transparent image; each frame is
// painted in its own coordinates, clipped to its own rectangle.
class FilmStrip
{
public:
    using FramePainter = std::function<void (juce::Graphics&, int frame)>;

    static juce::Image build (int frameWidth, int frameHeight, int frames, const FramePainter& paintFrame)
    {
        juce::Image strip (juce::Image::ARGB, frameWidth, frameHeight * frames, true);
        juce::Graphics g (strip);

        for (int frame = 0; frame < frames; ++frame)
        {
            juce::Graphics::ScopedSaveState saved (g);
            g.reduceClipRegion (0, frame * frameHeight, frameWidth, frameHeight);
            g.setOrigin (0, frame * frameHeight);
            paintFrame (g, frame);
        }

        return strip;
    }

    // The position 0..1 that a frame stands for, frame 0 the bottom of the scale.
    static float positionOf (int frame, int frames)
    {
        return (float) frame / (float) (frames - 1);
    }
};
