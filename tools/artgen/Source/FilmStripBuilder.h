#pragma once

#include "FilmStrip.h"

#include <functional>

// Stacks frames from top to bottom into one transparent image, laid out as
// the editor reads it (editor/FilmStrip.h); each frame is painted in its own
// coordinates, clipped to its own rectangle.
class FilmStripBuilder
{
public:
    using FramePainter = std::function<void (juce::Graphics&, int frame)>;

    static juce::Image build (int frameWidth, int frameHeight, int frames, const FramePainter& paintFrame)
    {
        juce::Image strip (juce::Image::ARGB, frameWidth, frameHeight * frames, true);
        juce::Graphics g (strip);

        for (int frame = 0; frame < frames; ++frame)
        {
            const auto area = FilmStrip::areaOf (frame, frameWidth, frameHeight);
            juce::Graphics::ScopedSaveState saved (g);
            g.reduceClipRegion (area);
            g.setOrigin (area.getPosition());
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
