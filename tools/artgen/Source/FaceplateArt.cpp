/*
 * Paints the whole editor faceplate as one opaque image, sized to the editor window, for the
 * editor's widgets to sit on. draw runs the drawing steps in a fixed order, and each step paints
 * over the ones before it. The panel and dial deck also brush grain straight into the image's
 * pixels between fills, so these steps need both the Graphics and the image. Positions come from
 * the editor's layout boxes and the strip geometry, so the printed scales, slots and captions line
 * up with the dials, faders and meters placed over them.
 */
#include "FaceplateArt.h"
#include "BrushedMetal.h"
#include "EditorLayout.h"
#include "Palette.h"
#include "PanelDetails.h"
#include "PanelFonts.h"
#include "PanelText.h"
#include "StripLayout.h"

#include <cmath>

namespace
{
    constexpr float windowWidth = (float) EditorLayout::windowWidth;
    constexpr float windowHeight = (float) EditorLayout::windowHeight;
    constexpr float centreX = windowWidth * 0.5f;

    // The panel fills the space between two cheeks of equal width, one at each side of the window.
    constexpr float cheekWidth = 58.0f;
    constexpr float panelLeft = cheekWidth;
    constexpr float panelRight = windowWidth - cheekWidth;
    constexpr float screwInset = 16.0f;

    // A fixed recessed area behind the three big dials, with its grain and scales drawn on top.
    const juce::Rectangle<float> dialDeck { 80.0f, 299.0f, 560.0f, 217.0f };

    // Converts a layout box to float coordinates for use with Graphics.
    juce::Rectangle<float> areaOf (const EditorLayout::Box& box)
    {
        return box.rectangle().toFloat();
    }

    juce::Point<float> centreOf (const EditorLayout::Box& box)
    {
        return areaOf (box).getCentre();
    }
}

juce::Image FaceplateArt::draw()
{
    // Opaque RGB, cleared at creation, so every later step paints onto a known background.
    juce::Image image (juce::Image::RGB, EditorLayout::windowWidth, EditorLayout::windowHeight, true);
    juce::Graphics g (image);

    // Order matters: the cheeks and everything after them cover the panel fill, and the value
    // plates come after the dial deck so they sit above it.
    drawPanel (g, image);
    drawCheeks (g);
    drawHeader (g);
    drawOnOffSwitchSeat (g);
    drawDialDeck (g, image);
    drawFaderSection (g);
    drawMeterWindows (g);
    drawValuePlates (g);
    drawFootnote (g);

    return image;
}

void FaceplateArt::drawPanel (juce::Graphics& g, juce::Image& image)
{
    const juce::Rectangle<float> panel (panelLeft, 0.0f, panelRight - panelLeft, windowHeight);

    // A diagonal gradient, lighter at the top left and darker at the bottom right.
    g.setGradientFill (juce::ColourGradient (Palette::panel.brighter (0.12f), panel.getX(), 0.0f,
                                             Palette::panel.darker (0.25f), panel.getRight(), windowHeight, false));
    g.fillRect (panel);
    // The grain is brushed after the base fill and before the sheen and edge lines, so those lie
    // on top of it; the fixed seed makes the output repeatable.
    BrushedMetal::brush (image, panel.toNearestInt(), 5.0f, 7);

    // A soft sheen across the upper half, as from a light above the desk.
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.07f), centreX, 0.0f,
                                             juce::Colours::transparentWhite, centreX, 300.0f, false));
    g.fillRect (panel);

    // The panel's edges: lit along the top, shaded along the bottom.
    g.setColour (juce::Colours::white.withAlpha (0.18f));
    g.fillRect (panel.withHeight (1.0f));
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    // The bottom 2 pixels of the panel are darkened.
    g.fillRect (panel.withTop (windowHeight - 2.0f));

    // Four screws sit 16 pixels in from each panel corner; the left pair gets 0.6 and the right
    // pair 2.2 as the last argument.
    for (auto x : { panelLeft + screwInset, panelRight - screwInset })
        for (auto y : { screwInset, windowHeight - screwInset })
            PanelDetails::screw (g, { x, y }, 5.5f, x < centreX ? 0.6f : 2.2f);
}

void FaceplateArt::drawCheeks (juce::Graphics& g)
{
    for (const auto* glowBox : { &EditorLayout::leftGlow, &EditorLayout::rightGlow })
    {
        const auto glow = glowBox->rectangle();
        // The side is chosen by where the glow box lies, so the same loop body draws both cheeks.
        const bool isLeft = (float) glow.getX() < centreX;
        const juce::Rectangle<float> cheek (isLeft ? 0.0f : panelRight, 0.0f, cheekWidth, windowHeight);

        g.setGradientFill (juce::ColourGradient (Palette::cheek.brighter (0.25f), cheek.getX(), 0.0f,
                                                 Palette::cheek.darker (0.3f), cheek.getRight(), windowHeight, false));
        g.fillRect (cheek);

        // The seam between cheek and panel.
        const float seamX = isLeft ? cheek.getRight() - 1.0f : cheek.getX();
        g.setColour (juce::Colours::black.withAlpha (0.8f));
        g.fillRect (juce::Rectangle<float> (seamX, 0.0f, 1.0f, windowHeight));
        g.setColour (juce::Colours::white.withAlpha (isLeft ? 0.05f : 0.12f));
        // A faint highlight one pixel in from the outer window edge, slightly brighter on the
        // right.
        g.fillRect (juce::Rectangle<float> (isLeft ? 1.0f : windowWidth - 2.0f, 0.0f, 1.0f, windowHeight));

        // The light pipe's channel; the glow strip lights it from above.
        const float pipeX = (float) glow.getX() + StripLayout::glowPipeX;
        // The channel is 10 wide and centred on the pipe, reaching 4 pixels past each end of the
        // pipe's span: 554 − 18 + 8 = 544 tall.
        const juce::Rectangle<float> channel (pipeX - 5.0f, (float) glow.getY() + StripLayout::glowPipeTop - 4.0f,
                                              10.0f, StripLayout::glowPipeBottom - StripLayout::glowPipeTop + 8.0f);
        PanelDetails::recess (g, channel, 5.0f, Palette::recess);

        // Inset so that a rim of the recess shows around the pipe, leaving the pipe 5 pixels wide.
        const auto pipe = channel.reduced (2.5f, 3.0f);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff4a3f31), pipe.getX(), 0.0f,
                                                 juce::Colour (0xff2a241d), pipe.getRight(), 0.0f, false));
        g.fillRoundedRectangle (pipe, 2.5f);
    }
}

void FaceplateArt::drawHeader (juce::Graphics& g)
{
    // Each side's brand text is centred above its meter window.
    const float leftCentre = centreOf (EditorLayout::leftMeters).x;
    const float rightCentre = centreOf (EditorLayout::rightMeters).x;

    PanelText::draw (g, "OMBRELANE", PanelFonts::bold (27.0f),
                     juce::Rectangle<float> (200.0f, 36.0f).withCentre ({ leftCentre, 80.0f }), Palette::print,
                     juce::Justification::centred, 0.12f);
    PanelText::draw (g, "LOW-BAND COMPRESSOR", PanelFonts::regular (9.0f),
                     juce::Rectangle<float> (180.0f, 12.0f).withCentre ({ leftCentre, 103.0f }), Palette::amber.withAlpha (0.9f),
                     juce::Justification::centred, 0.3f);

    // The maker's mark: a ring broken by a low swell, beside the name.
    const juce::Point<float> mark (rightCentre - 74.0f, 80.0f);
    juce::Path ring;
    // The arc runs from 0.5 to 2π − 0.5 radians, measured clockwise from 12 o'clock, so it leaves
    // a one-radian gap at the top.
    ring.addCentredArc (mark.x, mark.y, 11.0f, 11.0f, 0.0f, 0.5f, juce::MathConstants<float>::twoPi - 0.5f, true);
    juce::Path swell;
    swell.startNewSubPath (mark.x - 7.0f, mark.y + 2.0f);
    swell.cubicTo (mark.x - 3.0f, mark.y - 7.0f, mark.x + 3.0f, mark.y + 9.0f, mark.x + 7.0f, mark.y - 1.0f);
    // Each shape is stroked twice: black shifted down one pixel as a drop shadow, then amber on
    // top.
    for (auto* shape : { &ring, &swell })
    {
        g.setColour (juce::Colours::black.withAlpha (0.5f));
        g.strokePath (*shape, juce::PathStrokeType (2.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded),
                      juce::AffineTransform::translation (0.0f, 1.0f));
        g.setColour (Palette::amber);
        g.strokePath (*shape, juce::PathStrokeType (2.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    PanelText::draw (g, "VEXAMORA", PanelFonts::bold (21.0f),
                     juce::Rectangle<float> (190.0f, 30.0f).withCentre ({ rightCentre + 12.0f, 80.0f }), Palette::print,
                     juce::Justification::centred, 0.3f);
    PanelText::draw (g, "STUDIO DYNAMICS", PanelFonts::regular (9.0f),
                     juce::Rectangle<float> (180.0f, 12.0f).withCentre ({ rightCentre + 12.0f, 103.0f }), Palette::printDim,
                     juce::Justification::centred, 0.35f);
}

void FaceplateArt::drawOnOffSwitchSeat (juce::Graphics& g)
{
    const auto centre = centreOf (EditorLayout::onOffSwitch);

    // A 52-pixel disc centred on the switch, dark at the top and light at the bottom so it reads
    // as sunken, then filled 2 pixels in with the recess colour.
    const auto seat = juce::Rectangle<float> (52.0f, 52.0f).withCentre (centre);
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.55f), 0.0f, seat.getY(),
                                             juce::Colours::white.withAlpha (0.12f), 0.0f, seat.getBottom(), false));
    g.fillEllipse (seat);
    g.setColour (Palette::recess);
    g.fillEllipse (seat.reduced (2.0f));

    PanelText::draw (g, "POWER", PanelFonts::bold (9.5f),
                     juce::Rectangle<float> (80.0f, 12.0f).withCentre ({ centre.x, 40.0f }), Palette::print,
                     juce::Justification::centred, 0.25f);
}

void FaceplateArt::drawFaderSection (juce::Graphics& g)
{
    const juce::String captions[] { "ATTACK", "RELEASE" };

    for (int i = 0; i < 2; ++i)
    {
        // Each fader's frame comes from the dial entry named by faderDials, so the scale follows
        // the fader's layout box.
        const auto frame = areaOf (EditorLayout::dials[StripLayout::faderDials[i]].box);
        const float x = frame.getX() + StripLayout::faderSlotX;
        const float lowest = frame.getY() + StripLayout::faderCapLowest;
        const float highest = frame.getY() + StripLayout::faderCapHighest;

        PanelText::draw (g, captions[i], PanelFonts::bold (9.5f),
                         juce::Rectangle<float> (80.0f, 12.0f).withCentre ({ x, frame.getY() - 7.0f }), Palette::print,
                         juce::Justification::centred, 0.2f);

        constexpr int ticks = 11;
        for (int t = 0; t < ticks; ++t)
        {
            // t = 0 lands on the lowest cap position and t = 10 on the highest; with ticks = 11,
            // majors fall at t = 0, 5 and 10.
            const float y = lowest + (highest - lowest) * (float) t / (float) (ticks - 1);
            const bool major = t % 5 == 0;
            const float inner = 21.0f;
            const float outer = major ? 30.0f : 26.0f;
            g.setColour (major ? Palette::print : Palette::printDim);
            // Ticks are drawn on both sides of the slot, starting 21 pixels from its centre line;
            // majors reach 30 pixels and minors 26.
            g.fillRect (juce::Rectangle<float> (x - outer, y - 0.6f, outer - inner, 1.2f));
            g.fillRect (juce::Rectangle<float> (x + inner, y - 0.6f, outer - inner, 1.2f));
        }

        // The slot runs 12 pixels past the cap's travel at each end, so the cap never reaches its
        // ends: with the strip values it is 164 − 26 + 24 = 162 tall.
        const juce::Rectangle<float> slot (x - 3.5f, highest - 12.0f, 7.0f, lowest - highest + 24.0f);
        PanelDetails::recess (g, slot, 3.5f, juce::Colour (0xff060607));
    }
}

void FaceplateArt::drawMeterWindows (juce::Graphics& g)
{
    const juce::String captions[] { "INPUT  L", "INPUT  R" };
    const EditorLayout::Box meters[] { EditorLayout::leftMeters, EditorLayout::rightMeters };

    for (int i = 0; i < 2; ++i)
    {
        const auto window = areaOf (meters[i]);
        // The bezel extends 8 pixels beyond the meter window on every side.
        const auto bezel = window.expanded (8.0f);

        // The shadow's path is built by a lambda that is called on the spot, because softShadow
        // takes a Path.
        PanelDetails::softShadow (g, [&] { juce::Path p; p.addRoundedRectangle (bezel, 6.0f); return p; }(),
                                  { 0.0f, 2.0f }, 3.0f, 0.5f);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff4a4e54), 0.0f, bezel.getY(),
                                                 juce::Colour (0xff1a1c1f), 0.0f, bezel.getBottom(), false));
        g.fillRoundedRectangle (bezel, 6.0f);
        g.setColour (juce::Colours::white.withAlpha (0.2f));
        g.drawRoundedRectangle (bezel.reduced (0.5f), 6.0f, 1.0f);

        // The dark recess extends 2 pixels beyond the window, so it shows as a rim around the
        // meter drawn over it.
        PanelDetails::recess (g, window.expanded (2.0f), 2.0f, juce::Colour (0xff080809));

        PanelText::draw (g, captions[i], PanelFonts::bold (9.5f),
                         juce::Rectangle<float> (100.0f, 12.0f).withCentre ({ window.getCentreX(), bezel.getBottom() + 13.0f }),
                         Palette::print, juce::Justification::centred, 0.25f);

        // Screws sit 20 pixels beyond the window's left and right edges, level with its centre.
        for (float side : { -1.0f, 1.0f })
            PanelDetails::screw (g, { window.getCentreX() + side * (window.getWidth() * 0.5f + 20.0f), window.getCentreY() },
                                 4.0f, side < 0.0f ? 1.1f : 0.3f);
    }
}

void FaceplateArt::drawDialDeck (juce::Graphics& g, juce::Image& image)
{
    PanelDetails::recess (g, dialDeck, 8.0f, Palette::panelDark);
    // The grain is inset 6 pixels, so it stops short of the recess's rounded rim.
    BrushedMetal::brush (image, dialDeck.reduced (6.0f).toNearestInt(), 3.0f, 11);

    const juce::String captions[] { "RATIO", "THRESHOLD", "MAKE-UP" };

    for (int i = 0; i < 3; ++i)
    {
        const int knob = StripLayout::knobDials[i];
        const auto dial = EditorLayout::dials[knob].box.rectangle();
        // The scale is drawn around the centre of the dial's layout box.
        drawBigDialScale (g, centreOf (EditorLayout::dials[knob].box));

        const auto label = areaOf (EditorLayout::valueLabels[knob].box);
        // The caption sits 14 pixels below the bottom of the dial's value label.
        PanelText::draw (g, captions[i], PanelFonts::bold (10.0f),
                         juce::Rectangle<float> (110.0f, 12.0f).withCentre ({ (float) dial.getCentreX(), label.getBottom() + 14.0f }),
                         Palette::print, juce::Justification::centred, 0.25f);
    }
}

void FaceplateArt::drawBigDialScale (juce::Graphics& g, juce::Point<float> centre)
{
    // 21 ticks spread over 270 degrees from −135 degrees, 13.5 degrees apart; majors at t = 0, 5,
    // 10, 15 and 20.
    constexpr int ticks = 21;
    const float start = -0.75f * juce::MathConstants<float>::pi;
    const float sweep = 1.5f * juce::MathConstants<float>::pi;

    for (int t = 0; t < ticks; ++t)
    {
        const float angle = start + sweep * (float) t / (float) (ticks - 1);
        const bool major = t % 5 == 0;
        // Angle 0 points straight up, and angles grow clockwise because y grows downwards.
        const auto direction = juce::Point<float> (std::sin (angle), -std::cos (angle));
        const float inner = 56.0f;
        const float outer = major ? 64.0f : 60.0f;

        const juce::Line<float> tick (centre + direction * inner, centre + direction * outer);
        g.setColour (juce::Colours::black.withAlpha (0.6f));
        // The same tick shifted down one pixel in black serves as its shadow.
        g.drawLine (tick.getStart().x, tick.getStart().y + 1.0f, tick.getEnd().x, tick.getEnd().y + 1.0f, major ? 2.0f : 1.2f);
        g.setColour (major ? Palette::print : Palette::printDim);
        g.drawLine (tick, major ? 2.0f : 1.2f);
    }

    // A faint amber arc marks the upper end of the travel.
    juce::Path arc;
    // The last quarter of the sweep, from 67.5 to 135 degrees, at radius 67, just outside the
    // longest ticks.
    arc.addCentredArc (centre.x, centre.y, 67.0f, 67.0f, 0.0f, start + sweep * 0.75f, start + sweep, true);
    g.setColour (Palette::amber.withAlpha (0.55f));
    g.strokePath (arc, juce::PathStrokeType (1.5f));
}

void FaceplateArt::drawValuePlates (juce::Graphics& g)
{
    // Each value label gets a plate, trimmed by one pixel at the top and the bottom.
    for (const auto& label : EditorLayout::valueLabels)
        PanelDetails::plate (g, areaOf (label.box).reduced (0.0f, 1.0f));
}

void FaceplateArt::drawFootnote (juce::Graphics& g)
{
    // fromUTF8 is needed because the literal holds a multi-byte UTF-8 sequence.
    PanelText::draw (g, juce::String::fromUTF8 ("STEREO LINKED  \xc2\xb7  LOW BAND BELOW 250 HZ ADDED BACK"), PanelFonts::regular (8.5f),
                     juce::Rectangle<float> (420.0f, 12.0f).withCentre ({ centreX, 540.0f }), Palette::printDim,
                     juce::Justification::centred, 0.25f);
}
