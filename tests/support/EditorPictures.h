#pragma once

// What the editor window shows, worked out without the editor's code: where
// each control lies, which film strip it draws from, and which frame its value
// selects. Plain C++, so that the headless editor tests and the real-window
// test (a host program without JUCE) share it.

#include <algorithm>
#include <cmath>
#include <iterator>

namespace editorpictures
{
    struct Area
    {
        int x, y, width, height;

        bool contains (int px, int py) const
        {
            return px >= x && px < x + width && py >= y && py < y + height;
        }
    };

    /** A film strip: frames of width x frameHeight stacked from the top. */
    struct StripShape
    {
        int width, frameHeight, frames;

        int height() const { return frameHeight * frames; }
    };

    constexpr StripShape knobStrip { 142, 142, 101 };    // rotdial
    constexpr StripShape faderStrip { 79, 189, 101 };    // vertdial
    constexpr StripShape meterStrip { 135, 83, 101 };    // uvmain and uvred
    constexpr StripShape glowStrip { 48, 572, 52 };      // glowleft and glowright

    constexpr int windowWidth = 720;
    constexpr int windowHeight = 582;

    /** The dials of parameters 0 to 4: three knobs, then the Attack and Release faders. */
    constexpr Area dials[5] = {
        { 101, 312, 142, 142 },
        { 288, 312, 142, 142 },
        { 480, 312, 142, 142 },
        { 269, 118, 79, 189 },
        { 363, 118, 79, 189 },
    };

    /** The value texts of parameters 0 to 4; those of Attack and Release lie
        over the top corners of the Threshold dial. */
    constexpr Area valueTexts[5] = {
        { 151, 454, 40, 24 },
        { 336, 454, 40, 24 },
        { 527, 454, 40, 24 },
        { 264, 307, 40, 24 },
        { 408, 307, 40, 24 },
    };

    /** Each side's gain-reduction meter lies over its level meter. */
    constexpr Area leftMeters { 99, 159, 135, 83 };
    constexpr Area rightMeters { 484, 159, 135, 83 };
    constexpr Area onOffSwitch { 340, 58, 43, 43 };
    constexpr Area leftGlow { 5, 5, 48, 572 };
    constexpr Area rightGlow { 667, 5, 48, 572 };

    inline bool underValueText (int x, int y)
    {
        return std::any_of (std::begin (valueTexts), std::end (valueTexts),
                            [&] (const Area& text) { return text.contains (x, y); });
    }

    //==============================================================================
    /** The position a dial's knob takes for a parameter value: its slider keeps
        0..1 in steps of 0.001. */
    inline double dialPosition (float parameterValue)
    {
        const double v = std::clamp ((double) parameterValue, 0.0, 1.0);
        return std::floor (v / 0.001 + 0.5) * 0.001;
    }

    /** A dial shows frame trunc(frames x position); the top of the range shows the last frame. */
    inline int dialFrame (double position, int frames)
    {
        return std::min ((int) ((double) frames * position), frames - 1);
    }

    /** What a level meter reads once its spring has settled on a level. */
    inline float levelReading (float settledLevel)
    {
        return settledLevel * 1.6f;
    }

    /** What a gain-reduction meter reads for the metering compressor's meanGain. */
    inline float gainReductionReading (float meanGain)
    {
        return std::clamp (1.0f - meanGain, 0.0f, 1.0f) * 1.4f;
    }

    /** A meter shows frame trunc(frames x reading), its reading capped to 0..0.9. */
    inline int meterFrame (float reading, const StripShape& strip = meterStrip)
    {
        const float c = std::clamp (reading, 0.0f, 0.9f);
        return (int) (((float) strip.height() / (float) strip.frameHeight) * c);
    }

    /** A glow's phase after a number of ticks from its start: it advances by
        0.01 each tick, summed in single precision, and goes back to 0 past 0.99. */
    inline float glowPhaseAfter (int ticks)
    {
        float phase = 0.0f;

        for (int t = 0; t < ticks; ++t)
        {
            const float next = phase + 0.01f;
            phase = next > 0.99f ? 0.0f : next;
        }

        return phase;
    }

    inline int glowFrame (float phase, const StripShape& strip = glowStrip)
    {
        return (int) (((float) strip.height() / (float) strip.frameHeight) * phase);
    }
}
