/*
 * Renders the two VU meter film strips. Each level frame is painted back to front: the face with
 * both scales, the ink needle at that frame's angle, the pivot cover and a glass reflection. Each
 * reduction frame holds only the red needle on a transparent background. Both needles turn about
 * one pivot below the face, and the scale marks use the same position-to-angle maps as the frames,
 * so ticks line up with the needle frames.
 */
#include "MeterArt.h"
#include "EditorLayout.h"
#include "FilmStripBuilder.h"
#include "MeterScale.h"
#include "Palette.h"
#include "PanelFonts.h"
#include "StripLayout.h"

#include <cmath>

namespace
{
    // Both needles turn about a point below the face, on its vertical centre line.
    const juce::Point<float> pivot { (float) EditorLayout::meterFrameWidth * 0.5f, 104.0f };
    const float halfSweep = juce::degreesToRadians (42.0f);

    // The red needle rests a little inside the level scale's end, clear of the +3 mark.
    const float reductionRest = juce::degreesToRadians (35.0f);
    // All radii are measured from the pivot. The level arc sits at 70 and the reduction arc inside
    // it at 54. The cover hides everything within 30, and the needle tip reaches 84.
    constexpr float scaleRadius = 70.0f;
    constexpr float reductionScaleRadius = 54.0f;
    constexpr float coverRadius = 30.0f;
    constexpr float needleTip = 84.0f;

    juce::Point<float> polar (float radius, float angle)
    {
        // Angle 0 points straight up from the pivot, and positive angles lean right because screen
        // y grows downwards.
        return pivot + juce::Point<float> (std::sin (angle), -std::cos (angle)) * radius;
    }

    // Needle position of a level in dB on a VU scale: the needle moves in
    // proportion to the voltage, and +3 is full scale.
    float positionOfLevel (float decibels)
    {
        // +3 dB gives 1, which is full scale. 0 dB gives 10^(-0.15), about 0.708, and -20 dB gives
        // about 0.071, so the low end of the scale is crowded together.
        return std::pow (10.0f, (decibels - 3.0f) / 20.0f);
    }

    // Needle position of a gain reduction in dB, matching how the editor turns
    // the compressor's mean gain g into a frame: frame = trunc (frames x c)
    // with c = reductionGain x (1 - g), and frame k stands for the position
    // k / (frames - 1).
    float positionOfReduction (float decibels)
    {
        // With N frames, the editor shows frame trunc (N x c) at position trunc (N x c) / (N - 1).
        // Scaling c by N / (N - 1) therefore puts each mark where that frame's needle points.
        const float scaleToPosition = (float) EditorLayout::meterFrameCount / (float) (EditorLayout::meterFrameCount - 1);
        // 0 dB gives 0, the rest position. 8 dB gives reductionGain x (1 - 10^(-0.4)), about 0.60
        // x reductionGain, before the N / (N - 1) scaling.
        return MeterScale::reductionGain * (1.0f - std::pow (10.0f, -decibels / 20.0f)) * scaleToPosition;
    }

    void drawTick (juce::Graphics& g, float angle, float inner, float outer, float thickness, juce::Colour colour)
    {
        g.setColour (colour);
        g.drawLine (juce::Line<float> (polar (inner, angle), polar (outer, angle)), thickness);
    }

    void drawScaleNumber (juce::Graphics& g, const juce::String& text, float radius, float angle, juce::Colour colour, float size)
    {
        g.setColour (colour);
        g.setFont (PanelFonts::bold (size));
        const auto at = polar (radius, angle);
        g.drawText (text, juce::Rectangle<float> (24.0f, 10.0f).withCentre (at), juce::Justification::centred, false);
    }
}

float MeterArt::levelAngle (float position)
{
    // Position 0 gives -42 degrees, 0.5 points straight up and 1 gives +42 degrees. 0 dB, at
    // position 0.708, lands at about +17.5 degrees.
    return -halfSweep + 2.0f * halfSweep * position;
}

float MeterArt::reductionAngle (float position)
{
    // This runs the other way: position 0 rests at +35 degrees and 1 reaches -35, so more
    // reduction swings the red needle to the left.
    return reductionRest - 2.0f * reductionRest * position;
}

juce::Image MeterArt::drawLevelStrip()
{
    return FilmStripBuilder::build (EditorLayout::meterFrameWidth, EditorLayout::meterFrameHeight, EditorLayout::meterFrameCount,
                                    [] (juce::Graphics& g, int frame)
                                    {
                                        // The needle goes over the face and under the pivot cover,
                                        // which hides its base. The glass goes over everything
                                        // else.
                                        drawFace (g);
                                        drawNeedle (g, levelAngle (FilmStripBuilder::positionOf (frame, EditorLayout::meterFrameCount)), Palette::meterInk);
                                        drawPivotCover (g);
                                        drawGlass (g);
                                    });
}

juce::Image MeterArt::drawReductionStrip()
{
    return FilmStripBuilder::build (EditorLayout::meterFrameWidth, EditorLayout::meterFrameHeight, EditorLayout::meterFrameCount,
                                    [] (juce::Graphics& g, int frame)
                                    {
                                        drawNeedle (g, reductionAngle (FilmStripBuilder::positionOf (frame, EditorLayout::meterFrameCount)), Palette::meterRed);
                                    });
}

void MeterArt::drawFace (juce::Graphics& g)
{
    const juce::Rectangle<float> face (0.0f, 0.0f, (float) EditorLayout::meterFrameWidth, (float) EditorLayout::meterFrameHeight);

    g.setGradientFill (juce::ColourGradient (Palette::meterFace, 0.0f, 0.0f,
                                             Palette::meterFace.darker (0.12f).withRotatedHue (-0.01f), 0.0f, face.getBottom(), false));
    g.fillRect (face);

    // Warm backlight, brightest behind the scale.
    g.setGradientFill (juce::ColourGradient (Palette::amberLight.withAlpha (0.35f), pivot.x, 40.0f,
                                             juce::Colours::transparentWhite, pivot.x + 80.0f, 40.0f, true));
    g.fillRect (face);

    // Level scale.
    juce::Path redZone;
    // A thicker red band just outside the scale arc, running from 0 dB to full scale at +3.
    redZone.addCentredArc (pivot.x, pivot.y, scaleRadius + 1.5f, scaleRadius + 1.5f, 0.0f,
                           levelAngle (positionOfLevel (0.0f)), levelAngle (1.0f), true);
    g.setColour (Palette::meterRed);
    g.strokePath (redZone, juce::PathStrokeType (3.0f));

    juce::Path arc;
    arc.addCentredArc (pivot.x, pivot.y, scaleRadius, scaleRadius, 0.0f, levelAngle (positionOfLevel (-20.0f)), levelAngle (1.0f), true);
    g.setColour (Palette::meterInk);
    g.strokePath (arc, juce::PathStrokeType (0.9f));

    for (float db : { -20.0f, -10.0f, -7.0f, -5.0f, -3.0f, -2.0f, -1.0f, 0.0f, 1.0f, 2.0f, 3.0f })
    {
        // All 11 marks get ticks. Only -20, -10, -5, 0 and +3 get longer ticks and numbers, and
        // marks above 0 dB are red, with a leading "+".
        const bool labelled = db == -20.0f || db == -10.0f || db == -5.0f || db == 0.0f || db == 3.0f;
        const auto colour = db > 0.0f ? Palette::meterRed : Palette::meterInk;
        const float angle = levelAngle (positionOfLevel (db));
        drawTick (g, angle, scaleRadius, scaleRadius + (labelled ? 7.0f : 4.5f), labelled ? 1.3f : 1.0f, colour);

        if (labelled)
            drawScaleNumber (g, db > 0.0f ? "+" + juce::String ((int) db) : juce::String ((int) db),
                             scaleRadius + 13.5f, angle, colour, 8.0f);
    }

    // Gain-reduction scale, read from the right.
    juce::Path reductionArc;
    // The arc runs from the 8 dB mark to the rest position. reductionAngle falls as the position
    // rises, so the 8 dB angle is the smaller one and comes first.
    reductionArc.addCentredArc (pivot.x, pivot.y, reductionScaleRadius, reductionScaleRadius, 0.0f,
                                reductionAngle (positionOfReduction (8.0f)), reductionAngle (0.0f), true);
    g.setColour (Palette::meterRed.withAlpha (0.85f));
    g.strokePath (reductionArc, juce::PathStrokeType (0.9f));

    for (float db : { 0.0f, 1.0f, 2.0f, 3.0f, 4.0f, 6.0f, 8.0f })
    {
        const bool labelled = db == 0.0f || db == 2.0f || db == 4.0f || db == 8.0f;
        const float angle = reductionAngle (positionOfReduction (db));
        drawTick (g, angle, reductionScaleRadius, reductionScaleRadius + (labelled ? 5.0f : 3.5f), 1.0f, Palette::meterRed);

        if (labelled)
            drawScaleNumber (g, juce::String ((int) db), reductionScaleRadius - 7.5f, angle, Palette::meterRed, 7.5f);
    }

    g.setColour (Palette::meterInk);
    g.setFont (PanelFonts::bold (11.0f));
    g.drawText ("VU", juce::Rectangle<float> (8.0f, 64.0f, 24.0f, 14.0f), juce::Justification::centredLeft, false);
    g.setColour (Palette::meterRed);
    g.setFont (PanelFonts::bold (9.0f));
    g.drawText ("GR", juce::Rectangle<float> (100.0f, 66.0f, 28.0f, 12.0f), juce::Justification::centredRight, false);

    // Shade cast on the face by the window's upper edge.
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.35f), 0.0f, 0.0f,
                                             juce::Colours::transparentBlack, 0.0f, 7.0f, false));
    g.fillRect (face.withHeight (7.0f));
}

void MeterArt::drawNeedle (juce::Graphics& g, float angle, juce::Colour colour)
{
    // The needle starts 2 px inside the cover radius, so in the level strip its base is always
    // hidden under the cover.
    const juce::Line<float> needle (polar (coverRadius - 2.0f, angle), polar (needleTip, angle));

    g.setColour (juce::Colours::black.withAlpha (0.18f));
    g.drawLine (juce::Line<float> (needle.getStart().translated (1.5f, 2.5f), needle.getEnd().translated (1.5f, 2.5f)), 2.0f);
    g.setColour (colour);
    g.drawLine (needle, 1.4f);
}

void MeterArt::drawPivotCover (juce::Graphics& g)
{
    const auto cover = juce::Rectangle<float> (coverRadius * 2.0f, coverRadius * 2.0f).withCentre (pivot);
    g.setColour (juce::Colours::black.withAlpha (0.25f));
    g.fillEllipse (cover.expanded (2.0f).translated (0.0f, -1.0f));
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff4a4d52), 0.0f, cover.getY(),
                                             juce::Colour (0xff1b1c1f), 0.0f, cover.getY() + 20.0f, false));
    g.fillEllipse (cover);
    g.setColour (juce::Colours::white.withAlpha (0.25f));
    g.drawEllipse (cover.reduced (0.5f), 1.0f);
}

void MeterArt::drawGlass (juce::Graphics& g)
{
    juce::Path reflection;
    // A quadrilateral along the left edge, 70 px wide at the top and 30 px wide at the bottom.
    reflection.startNewSubPath (0.0f, 0.0f);
    reflection.lineTo (70.0f, 0.0f);
    reflection.lineTo (30.0f, (float) EditorLayout::meterFrameHeight);
    reflection.lineTo (0.0f, (float) EditorLayout::meterFrameHeight);
    reflection.closeSubPath();

    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.16f), 0.0f, 0.0f,
                                             juce::Colours::white.withAlpha (0.0f), 40.0f, 60.0f, false));
    g.fillPath (reflection);
}
