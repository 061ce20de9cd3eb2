/*
 * Renders the rotary knob film strip. drawStrip maps each frame to a 0..1 position through
 * FilmStripBuilder, and drawFrame paints the whole knob centred in a square frame at that
 * position. Layers go back to front: drop shadow, skirt, knurling, rim highlight, index mark, cap
 * with its rings and sheen, then the pointer, so each later layer covers the earlier ones.
 */
#include "KnobArt.h"
#include "EditorLayout.h"
#include "FilmStripBuilder.h"
#include "Palette.h"
#include "PanelDetails.h"
#include "StripLayout.h"

#include <cmath>

namespace
{
    constexpr float skirtRadius = 47.0f;
    constexpr float capRadius = 36.0f;
    constexpr int knurlRidges = 40;

    juce::Point<float> polar (juce::Point<float> centre, float radius, float angle)
    {
        // Angle 0 points straight up, and positive angles turn clockwise on screen because y grows
        // downwards. For example, pi / 2 gives a point radius pixels to the right of centre.
        return centre + juce::Point<float> (std::sin (angle), -std::cos (angle)) * radius;
    }
}

juce::Image KnobArt::drawStrip()
{
    return FilmStripBuilder::build (EditorLayout::rotdialFrameSize, EditorLayout::rotdialFrameSize, EditorLayout::dialFrameCount,
                                    [] (juce::Graphics& g, int frame)
                                    {
                                        drawFrame (g, FilmStripBuilder::positionOf (frame, EditorLayout::dialFrameCount));
                                    });
}

void KnobArt::drawFrame (juce::Graphics& g, float position)
{
    const float half = (float) EditorLayout::rotdialFrameSize * 0.5f;
    const juce::Point<float> centre (half, half);
    // Position 0 gives -0.75 pi (-135 degrees), 0.5 points straight up and 1 gives +135 degrees, a
    // 270-degree sweep.
    const float angle = juce::MathConstants<float>::pi * (-0.75f + 1.5f * position);

    auto circle = [&] (float radius) { return juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre); };

    juce::Path skirt;
    skirt.addEllipse (circle (skirtRadius));
    PanelDetails::softShadow (g, skirt, { 0.0f, 5.0f }, 6.0f, 0.55f);

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff4a4e54), 0.0f, centre.y - skirtRadius,
                                             juce::Colour (0xff131416), 0.0f, centre.y + skirtRadius, false));
    g.fillPath (skirt);

    // The knurled edge turns with the knob.
    for (int ridge = 0; ridge < knurlRidges; ++ridge)
    {
        // The ridges are 2 pi / 40 apart and offset by the knob angle, so the knurling turns with
        // the pointer.
        const float a = angle + juce::MathConstants<float>::twoPi * (float) ridge / (float) knurlRidges;
        const float lit = 0.5f + 0.5f * -std::cos (a);   // ridges facing up catch more light
        g.setColour (juce::Colours::black.withAlpha (0.55f));
        g.drawLine (juce::Line<float> (polar (centre, capRadius + 2.0f, a), polar (centre, skirtRadius - 0.8f, a)), 1.6f);
        g.setColour (juce::Colours::white.withAlpha (0.05f + 0.14f * lit));
        // Each faint highlight runs 0.045 rad beside its dark ridge line. Both lines run from just
        // outside the cap to just inside the skirt edge.
        g.drawLine (juce::Line<float> (polar (centre, capRadius + 2.0f, a + 0.045f), polar (centre, skirtRadius - 0.8f, a + 0.045f)), 0.9f);
    }

    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.35f), 0.0f, centre.y - skirtRadius,
                                             juce::Colours::transparentWhite, 0.0f, centre.y, false));
    g.drawEllipse (circle (skirtRadius - 0.6f), 1.2f);

    // The amber index mark on the skirt.
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    // The dark line is wider and slightly longer than the amber line drawn over it, leaving a dark
    // border round the mark.
    g.drawLine (juce::Line<float> (polar (centre, capRadius + 3.0f, angle), polar (centre, skirtRadius - 1.5f, angle)), 3.6f);
    g.setColour (Palette::amber);
    g.drawLine (juce::Line<float> (polar (centre, capRadius + 3.5f, angle), polar (centre, skirtRadius - 2.0f, angle)), 2.2f);

    // The cap: spun metal lit from above, standing a little proud of the skirt.
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.fillEllipse (circle (capRadius + 1.5f).translated (0.0f, 1.5f));
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff8d939a), centre.x - capRadius * 0.5f, centre.y - capRadius,
                                             juce::Colour (0xff2a2d31), centre.x + capRadius * 0.5f, centre.y + capRadius, false));
    g.fillEllipse (circle (capRadius));

    // Rings are drawn at r = 4, 7, 10 ... 34, where (int) r / 3 gives 1, 2, 3, 4 and so on. Every
    // other ring, starting at 7, gets 0.04 white, and the rest are drawn fully transparent.
    for (float r = 4.0f; r < capRadius - 1.0f; r += 3.0f)
    {
        g.setColour (juce::Colours::white.withAlpha (((int) r / 3) % 2 == 0 ? 0.04f : 0.0f));
        g.drawEllipse (circle (r), 1.0f);
    }

    // The final true makes this gradient radial. It is brightest at a point up and to the left of
    // centre and fades out capRadius away from that point.
    juce::ColourGradient sheen (juce::Colours::white.withAlpha (0.28f), centre.x - 10.0f, centre.y - 18.0f,
                                juce::Colours::transparentWhite, centre.x - 10.0f + capRadius, centre.y - 18.0f, true);
    g.setGradientFill (sheen);
    g.fillEllipse (circle (capRadius - 1.0f));

    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.45f), 0.0f, centre.y - capRadius,
                                             juce::Colours::black.withAlpha (0.4f), 0.0f, centre.y + capRadius, false));
    g.drawEllipse (circle (capRadius - 0.5f), 1.0f);

    // The pointer line.
    const juce::Line<float> pointer (polar (centre, 12.0f, angle), polar (centre, capRadius - 5.0f, angle));
    g.setColour (juce::Colours::black.withAlpha (0.45f));
    // The shadow is drawn first, 1.2 px lower and 0.8 px wider, so it shows as a dark edge under
    // the cream pointer.
    g.drawLine (juce::Line<float> (pointer.getStart().translated (0.0f, 1.2f), pointer.getEnd().translated (0.0f, 1.2f)), 3.8f);
    g.setColour (Palette::print);
    g.drawLine (pointer, 3.0f);
}
