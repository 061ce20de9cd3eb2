/*
 * Paints the animated glow strips pixel by pixel rather than through Graphics. drawStrip allocates
 * one cleared image with every frame stacked vertically, and drawFrame fills its frame's rows.
 * Each pixel's alpha is brightnessOf (frame) times fades along the pipe and at the frame edges,
 * applied to a narrow core plus a wider halo.
 */
#include "GlowArt.h"
#include "EditorLayout.h"
#include "FilmStrip.h"
#include "Palette.h"
#include "StripLayout.h"

#include <cmath>

namespace
{
    float smoothStep (float edge0, float edge1, float x)
    {
        // t is clamped before the cubic, so inputs outside the edges give exactly 0 or 1.
        const float t = juce::jlimit (0.0f, 1.0f, (x - edge0) / (edge1 - edge0));
        return t * t * (3.0f - 2.0f * t);
    }

    float gaussian (float distance, float width)
    {
        return std::exp (-0.5f * (distance * distance) / (width * width));
    }
}

float GlowArt::brightnessOf (int frame)
{
    constexpr float darkest = 0.15f;
    // This is one cosine cycle per loop. Frame 0 gives swell 0 and brightness 0.15, and frame
    // glowFrameCount / 2 gives 1.0. Frame glowFrameCount itself is never drawn, so the last frame
    // steps back towards frame 0.
    const float swell = 0.5f - 0.5f * std::cos (juce::MathConstants<float>::twoPi * (float) frame / (float) EditorLayout::glowFrameCount);
    return darkest + (1.0f - darkest) * swell;
}

juce::Image GlowArt::drawStrip (Side side)
{
    juce::Image strip (juce::Image::ARGB, EditorLayout::glowFrameWidth, EditorLayout::glowFrameHeight * EditorLayout::glowFrameCount, true);

    for (int frame = 0; frame < EditorLayout::glowFrameCount; ++frame)
        drawFrame (strip, frame, side);

    return strip;
}

void GlowArt::drawFrame (juce::Image& strip, int frame, Side side)
{
    const float brightness = brightnessOf (frame);
    // Offsets are measured inwards: positive means right of the pipe for the left strip and left
    // of it for the right strip. The halo is 10 px wide on that side and 5.5 px on the other.
    const float inwards = side == Side::left ? 1.0f : -1.0f;
    const float length = StripLayout::glowPipeBottom - StripLayout::glowPipeTop;
    const int top = FilmStrip::topRowOf (frame, EditorLayout::glowFrameHeight);

    juce::Image::BitmapData pixels (strip, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < EditorLayout::glowFrameHeight; ++y)
    {
        const float fy = (float) y + 0.5f;
        const float alongPipe = smoothStep (StripLayout::glowPipeTop - 10.0f, StripLayout::glowPipeTop + 30.0f, fy)
                              * (1.0f - smoothStep (StripLayout::glowPipeBottom - 30.0f, StripLayout::glowPipeBottom + 10.0f, fy));
        const float swellAlong = 0.8f + 0.2f * std::sin (juce::MathConstants<float>::pi * juce::jlimit (0.0f, 1.0f, (fy - StripLayout::glowPipeTop) / length));

        for (int x = 0; x < EditorLayout::glowFrameWidth; ++x)
        {
            const float fx = (float) x + 0.5f;
            const float offset = (fx - StripLayout::glowPipeX) * inwards;
            const float core = gaussian (offset, 2.0f);
            const float halo = gaussian (offset, offset > 0.0f ? 10.0f : 5.5f);
            const float edges = smoothStep (0.0f, 6.0f, fx) * smoothStep (0.0f, 6.0f, (float) EditorLayout::glowFrameWidth - fx);

            const float light = brightness * alongPipe * swellAlong * edges;
            const float alpha = juce::jlimit (0.0f, 1.0f, light * (0.9f * core + 0.42f * halo));

            // Skipped pixels keep the strip's cleared transparency. Written pixels replace what is
            // there instead of blending with it.
            if (alpha < 1.0f / 255.0f)
                continue;

            // At offset 0, core and halo are both 1, giving whiteness 0.5. At 4 px inwards the
            // core is about 0.14 and the halo about 0.92, so whiteness is about 0.13 and the
            // colour is mostly amber.
            const float whiteness = core / (core + halo + 1.0e-6f);
            const auto colour = Palette::amber.interpolatedWith (Palette::amberLight, whiteness).withAlpha (alpha);
            pixels.setPixelColour (x, top + y, colour);
        }
    }
}
