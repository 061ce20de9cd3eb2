/*
 * Draws the on/off push-button as one square picture per state, built from circles about the image
 * centre. Layers go from the outside in: a gradient bezel, a dark gap, the cap with a top
 * highlight, then the ring and power sign. When lit, the cap drops by 0.8 px and darkens, and the
 * ring and sign are drawn in light amber over three wide translucent amber strokes that form a
 * glow. When unlit, they are drawn in dull colours, and the sign gets a dark copy just above it.
 */
#include "SwitchArt.h"
#include "EditorLayout.h"
#include "Palette.h"

namespace
{
    juce::Path powerSign (juce::Point<float> centre, float radius)
    {
        juce::Path sign;
        const float gap = 0.6f;
        // JUCE arc angles start at twelve o'clock and run clockwise. Going from gap to two pi
        // minus gap leaves a 1.2 radian opening centred at the top.
        sign.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, gap, juce::MathConstants<float>::twoPi - gap, true);
        // The stem starts 1.5 px above the arc's top and stops 1 px above the centre, so it
        // crosses the opening in the circle.
        sign.startNewSubPath (centre.x, centre.y - radius - 1.5f);
        sign.lineTo (centre.x, centre.y - 1.0f);
        return sign;
    }
}

juce::Image SwitchArt::draw (bool lit)
{
    const int size = EditorLayout::onOffPictureSize;
    juce::Image image (juce::Image::ARGB, size, size, true);
    juce::Graphics g (image);

    const juce::Point<float> centre ((float) size * 0.5f, (float) size * 0.5f);
    // Builds the bounds of a circle about the image centre, optionally shifted down by dy.
    auto circle = [&] (float radius, float dy = 0.0f)
    {
        return juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre.translated (0.0f, dy));
    };

    // Bezel.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffc4c7cb), 0.0f, 1.0f,
                                             juce::Colour (0xff2c2e31), 0.0f, (float) size - 1.0f, false));
    g.fillEllipse (circle (20.5f));
    g.setColour (juce::Colour (0xff0b0c0d));
    g.fillEllipse (circle (17.5f));

    // The cap sits lower and darker while pressed in.
    const float press = lit ? 0.8f : 0.0f;
    // The cap's radius of 16 sits inside the black disc of 17.5, leaving a 1.5 px dark ring
    // between cap and bezel.
    const auto cap = circle (16.0f, press);
    g.setGradientFill (juce::ColourGradient (lit ? juce::Colour (0xff34373c) : juce::Colour (0xff4a4e54), 0.0f, cap.getY(),
                                             lit ? juce::Colour (0xff16171a) : juce::Colour (0xff1c1e21), 0.0f, cap.getBottom(), false));
    g.fillEllipse (cap);
    // The highlight fades out by the cap's centre, so only the upper half of the rim stroke is
    // lit.
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (lit ? 0.18f : 0.3f), 0.0f, cap.getY(),
                                             juce::Colours::transparentWhite, 0.0f, cap.getCentreY(), false));
    g.drawEllipse (cap.reduced (0.6f), 1.0f);

    const auto ring = circle (13.0f, press);
    const auto sign = powerSign (cap.getCentre(), 5.5f);
    const juce::PathStrokeType signStroke (1.9f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    if (lit)
    {
        // The widest stroke is drawn first, each at 0.16 alpha. Close to the line all three
        // overlap, so the glow is brightest there and fades outward.
        for (float spread : { 5.0f, 3.5f, 2.0f })
        {
            g.setColour (Palette::amber.withAlpha (0.16f));
            g.drawEllipse (ring, 1.5f + spread);
            g.strokePath (sign, juce::PathStrokeType (1.9f + spread, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        }
        g.setColour (Palette::amberLight);
        g.drawEllipse (ring, 1.5f);
        g.strokePath (sign, signStroke);
    }
    else
    {
        g.setColour (juce::Colour (0xff4b3a25));
        g.drawEllipse (ring, 1.5f);
        g.setColour (juce::Colours::black.withAlpha (0.6f));
        // The dark copy is raised 0.8 px. The sign drawn over it leaves a dark edge along its top,
        // like an engraved mark.
        g.strokePath (sign, signStroke, juce::AffineTransform::translation (0.0f, -0.8f));
        g.setColour (juce::Colour (0xff8d8a84));
        g.strokePath (sign, signStroke);
    }

    return image;
}
