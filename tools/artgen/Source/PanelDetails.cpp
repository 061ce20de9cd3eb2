/*
 * Draws small pieces of panel hardware: screw heads, recessed wells, printed plates and soft drop
 * shadows. Each one is built in layers. An offset rim or shadow goes down first, then the body
 * with a top-to-bottom or diagonal gradient, then a shading pass. recess and plate clip that last
 * pass to their rounded outline inside a saved graphics state, so the inner shadow stays inside
 * the shape and the caller's clip comes back when the function returns. softShadow stacks
 * translucent strokes instead of blurring.
 */
#include "PanelDetails.h"
#include "Palette.h"

#include <cmath>

void PanelDetails::screw (juce::Graphics& g, juce::Point<float> centre, float radius, float slotAngle)
{
    const auto head = juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre);

    // The drop shadow is 1.2 px wider all round and sits 0.8 px lower, so it shows mostly below
    // the head.
    g.setColour (juce::Colours::black.withAlpha (0.45f));
    g.fillEllipse (head.expanded (1.2f).translated (0.0f, 0.8f));

    // The diagonal gradient runs light at the top-left corner to dark at the bottom-right,
    // matching light from above.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffb9bcc0), head.getX(), head.getY(),
                                             juce::Colour (0xff3f4246), head.getRight(), head.getBottom(), false));
    g.fillEllipse (head);

    // The highlight fades from the head's top edge to clear at its centre. It is painted on a disc
    // of 0.82 times the radius, so a rim of the base gradient stays visible.
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.35f), centre.x, head.getY(),
                                             juce::Colours::transparentWhite, centre.x, centre.y, false));
    g.fillEllipse (head.reduced (radius * 0.18f));

    // slotAngle is in radians, and 0 gives a horizontal slot. The slot runs 0.78 radius each way,
    // so a screw of radius 5 gets a slot 7.8 px long.
    const auto along = juce::Point<float> (std::cos (slotAngle), std::sin (slotAngle)) * (radius * 0.78f);
    const juce::Line<float> slot (centre - along, centre + along);
    // A faint light copy of the slot, 0.6 px lower and a little wider, goes down first. The dark
    // slot covers most of it and leaves a lit lower edge.
    g.setColour (juce::Colours::white.withAlpha (0.25f));
    g.drawLine (juce::Line<float> (slot.getStart().translated (0.0f, 0.6f), slot.getEnd().translated (0.0f, 0.6f)),
                radius * 0.32f);
    g.setColour (juce::Colour (0xff1b1c1e));
    g.drawLine (slot, radius * 0.3f);
}

void PanelDetails::recess (juce::Graphics& g, juce::Rectangle<float> area, float corner, juce::Colour floor)
{
    // Lit from above: the upper lip casts a shadow inside, the lower lip catches the light.
    g.setColour (juce::Colours::white.withAlpha (0.10f));
    // The light rim is shifted down 1 px. The dark rim drawn next covers all of it except that
    // bottom pixel, which gives the lit lower lip.
    g.fillRoundedRectangle (area.translated (0.0f, 1.0f).expanded (0.5f), corner + 0.5f);
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.fillRoundedRectangle (area.expanded (0.5f), corner + 0.5f);

    g.setColour (floor);
    g.fillRoundedRectangle (area, corner);

    // Restores the clip when the function returns, so reduceClipRegion below narrows drawing only
    // for the shadow pass.
    juce::Graphics::ScopedSaveState saved (g);
    juce::Path inside;
    inside.addRoundedRectangle (area, corner);
    g.reduceClipRegion (inside);
    // The inner shadow is at most 6 px deep or half the height. A recess 10 px tall gets a 5 px
    // shadow, so a shallow well is not filled black.
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.55f), 0.0f, area.getY(),
                                             juce::Colours::transparentBlack, 0.0f, area.getY() + juce::jmin (6.0f, area.getHeight() * 0.5f), false));
    g.fillRect (area);
}

void PanelDetails::plate (juce::Graphics& g, juce::Rectangle<float> area)
{
    constexpr float corner = 3.0f;

    g.setColour (juce::Colours::white.withAlpha (0.12f));
    // The same lip trick as recess, but with a 1.5 px border and corners grown to match, so the
    // outline stays evenly wide.
    g.fillRoundedRectangle (area.expanded (1.5f).translated (0.0f, 0.8f), corner + 1.5f);
    g.setColour (juce::Colour (0xff101214));
    g.fillRoundedRectangle (area.expanded (1.5f), corner + 1.5f);

    g.setGradientFill (juce::ColourGradient (Palette::plate.brighter (0.06f), 0.0f, area.getY(),
                                             Palette::plate.darker (0.12f), 0.0f, area.getBottom(), false));
    g.fillRoundedRectangle (area, corner);

    juce::Graphics::ScopedSaveState saved (g);
    juce::Path inside;
    inside.addRoundedRectangle (area, corner);
    g.reduceClipRegion (inside);
    // The plate's inner shadow has a fixed 4 px depth and is lighter than a recess's, since the
    // plate is raised print rather than a well.
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.28f), 0.0f, area.getY(),
                                             juce::Colours::transparentBlack, 0.0f, area.getY() + 4.0f, false));
    g.fillRect (area);
}

void PanelDetails::softShadow (juce::Graphics& g, const juce::Path& shape, juce::Point<float> offset,
                               float spread, float opacity)
{
    // Stacked, ever wider strokes of the outline make a soft-edged shadow.
    constexpr int layers = 8;
    // The offset is applied as a transform to every stroke and fill. The caller's path is never
    // changed.
    const auto moved = juce::AffineTransform::translation (offset);

    // Strokes are centred on the outline, so a width w reaches w/2 outside it. With spread 4 and
    // eight layers, the widths are 8, 7 and so on down to 1, so the shadow reaches 4 px out.
    // Points nearer the edge lie under more layers of opacity/8 each and come out darker.
    for (int layer = layers; layer >= 1; --layer)
    {
        const float width = spread * (float) layer / (float) layers * 2.0f;
        g.setColour (juce::Colours::black.withAlpha (opacity / (float) layers));
        g.strokePath (shape, juce::PathStrokeType (width), moved);
    }

    // The inside is filled at 0.7 opacity so the shadow is solid under the shape, not only at its
    // edge.
    g.setColour (juce::Colours::black.withAlpha (opacity * 0.7f));
    g.fillPath (shape, moved);
}
