/*
 * Renders the fader cap film strip. drawStrip gives FilmStripBuilder a painter that turns each
 * frame index into a 0..1 position and calls drawFrame. drawFrame paints one cap at that height in
 * the frame's own coordinates and leaves the rest of the frame transparent.
 */
#include "FaderArt.h"
#include "EditorLayout.h"
#include "FilmStripBuilder.h"
#include "Palette.h"
#include "PanelDetails.h"
#include "StripLayout.h"

juce::Image FaderArt::drawStrip()
{
    return FilmStripBuilder::build (EditorLayout::vertdialFrameWidth, EditorLayout::vertdialFrameHeight, EditorLayout::dialFrameCount,
                                    [] (juce::Graphics& g, int frame)
                                    {
                                        drawFrame (g, FilmStripBuilder::positionOf (frame, EditorLayout::dialFrameCount));
                                    });
}

void FaderArt::drawFrame (juce::Graphics& g, float position)
{
    // Position 0 puts the cap centre at faderCapLowest and 1 at faderCapHighest, with linear steps
    // between them.
    const float centreY = StripLayout::faderCapLowest + (StripLayout::faderCapHighest - StripLayout::faderCapLowest) * position;
    const auto cap = juce::Rectangle<float> (40.0f, 24.0f).withCentre ({ StripLayout::faderSlotX, centreY });

    juce::Path outline;
    outline.addRoundedRectangle (cap, 3.0f);
    PanelDetails::softShadow (g, outline, { 0.0f, 5.0f }, 4.0f, 0.6f);

    // Body, then the sloped faces above and below the flat top.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff5c6168), 0.0f, cap.getY(),
                                             juce::Colour (0xff141517), 0.0f, cap.getBottom(), false));
    g.fillPath (outline);

    // Inset 2 px at each side and 5 px at top and bottom, the flat top of the 40 x 24 cap is 36 x
    // 14, leaving the sloped faces above and below.
    const auto top = cap.reduced (2.0f, 5.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff3d4146), 0.0f, top.getY(),
                                             juce::Colour (0xff25282c), 0.0f, top.getBottom(), false));
    g.fillRoundedRectangle (top, 1.5f);

    // The top spans centreY - 7 to centreY + 7, so candidate grooves fall at -4.5, -1.5, +1.5 and
    // +4.5 from the centre. The two within 2 px of centreY are skipped, which keeps them off the
    // index line.
    for (float y = top.getY() + 2.5f; y < top.getBottom() - 1.0f; y += 3.0f)
    {
        if (std::abs (y - centreY) < 2.0f)
            continue;
        g.setColour (juce::Colours::black.withAlpha (0.5f));
        g.fillRect (juce::Rectangle<float> (top.getX() + 2.0f, y, top.getWidth() - 4.0f, 1.0f));
        g.setColour (juce::Colours::white.withAlpha (0.1f));
        g.fillRect (juce::Rectangle<float> (top.getX() + 2.0f, y + 1.0f, top.getWidth() - 4.0f, 0.8f));
    }

    g.setColour (juce::Colours::white.withAlpha (0.35f));
    g.fillRect (cap.reduced (3.0f, 0.0f).withHeight (1.0f).translated (0.0f, 0.5f));

    // The index line across the cap.
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    // This dark band runs from centreY - 0.5 to centreY + 2.1, and the print stripe covers centreY
    // - 1 to centreY + 1, so about 1.1 px of shadow shows below the stripe.
    g.fillRect (juce::Rectangle<float> (cap.getX() + 1.5f, centreY - 0.5f, cap.getWidth() - 3.0f, 2.6f));
    g.setColour (Palette::print);
    g.fillRect (juce::Rectangle<float> (cap.getX() + 1.5f, centreY - 1.0f, cap.getWidth() - 3.0f, 2.0f));
}
