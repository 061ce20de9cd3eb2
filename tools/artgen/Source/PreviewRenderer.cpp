/*
 * Loads nine pictures from the folder when it is built and composites them into one window-sized
 * image for each scene. Each strip holds its frames stacked vertically. frameOf cuts one frame out
 * through FilmStrip::areaOf, and the dial and meter helpers first turn a position into a frame
 * number. render paints in a fixed order, each layer over the last: background, dials, value
 * texts, meters, switch, glows. A missing file leaves an invalid image, which isComplete reports.
 */
#include "PreviewRenderer.h"
#include "EditorLayout.h"
#include "FilmStrip.h"
#include "PanelFonts.h"
#include "StripLayout.h"

PreviewRenderer::PreviewRenderer (const juce::File& pictureFolder)
    : folder (pictureFolder),
      back (load ("back.png")), rotdial (load ("rotdial.png")), vertdial (load ("vertdial.png")),
      uvmain (load ("uvmain.png")), uvred (load ("uvred.png")), off (load ("off.png")), on (load ("on.png")),
      glowleft (load ("glowleft.png")), glowright (load ("glowright.png"))
{
}

juce::Image PreviewRenderer::load (const char* name) const
{
    // loadFrom returns an invalid image for a missing or unreadable file rather than failing, so
    // construction always succeeds.
    return juce::ImageFileFormat::loadFrom (folder.getChildFile (name));
}

bool PreviewRenderer::isComplete() const
{
    for (auto* image : { &back, &rotdial, &vertdial, &uvmain, &uvred, &off, &on, &glowleft, &glowright })
        if (! image->isValid())
            return false;
    return true;
}

juce::Image PreviewRenderer::frameOf (const juce::Image& strip, int frameHeight, int frame)
{
    return strip.getClippedImage (FilmStrip::areaOf (frame, strip.getWidth(), frameHeight));
}

// Frames picked as the editor's controls pick them.
juce::Image PreviewRenderer::dialFrameOf (const juce::Image& strip, int frameHeight, float position)
{
    return frameOf (strip, frameHeight, FilmStrip::dialFrame (strip.getHeight(), frameHeight, (double) position));
}

juce::Image PreviewRenderer::meterFrameOf (const juce::Image& strip, float position)
{
    return frameOf (strip, EditorLayout::meterFrameHeight,
                    FilmStrip::animatorFrame (strip.getHeight(), EditorLayout::meterFrameHeight, position));
}

juce::Image PreviewRenderer::render (const Scene& scene) const
{
    using namespace EditorLayout;

    // The image is cleared to opaque black, so any area the background leaves uncovered stays
    // black.
    juce::Image window (juce::Image::RGB, windowWidth, windowHeight, true);
    juce::Graphics g (window);

    g.drawImageAt (back, 0, 0);

    for (int i = 0; i < 3; ++i)
    {
        // Each knob's position comes from the editor's dial box that StripLayout assigns it.
        // knobs[i] drives the dial at knobDials[i].
        const auto at = dials[StripLayout::knobDials[i]].box;
        g.drawImageAt (dialFrameOf (rotdial, rotdialFrameSize, scene.knobs[i]), at.x, at.y);
    }

    for (int i = 0; i < 2; ++i)
    {
        const auto at = dials[StripLayout::faderDials[i]].box;
        g.drawImageAt (dialFrameOf (vertdial, vertdialFrameHeight, scene.faders[i]), at.x, at.y);
    }

    // The editor's value texts: Arial there, its metric twin here.
    g.setFont (PanelFonts::regular (valueTextHeight));
    // The five value labels pair by index with scene.values, one text per dial.
    for (int i = 0; i < 5; ++i)
    {
        g.setColour (juce::Colour (valueLabels[i].textColour));
        g.drawText (scene.values[i], valueLabels[i].box.rectangle(), juce::Justification::centred, true);
    }

    const Box meters[] { leftMeters, rightMeters };
    for (int i = 0; i < 2; ++i)
    {
        g.drawImageAt (meterFrameOf (uvmain, scene.meterLevels[i]), meters[i].x, meters[i].y);
        // The red needle strip is drawn over the level strip in the same box. One reduction value
        // moves both sides' red needles.
        g.drawImageAt (meterFrameOf (uvred, scene.reduction), meters[i].x, meters[i].y);
    }

    g.drawImageAt (scene.switchedOn ? on : off, onOffSwitch.x, onOffSwitch.y);

    const juce::Image* glowStrips[] { &glowleft, &glowright };
    const Box glows[] { leftGlow, rightGlow };
    for (int i = 0; i < 2; ++i)
        g.drawImageAt (frameOf (*glowStrips[i], glowFrameHeight, scene.glowFrames[i]), glows[i].x, glows[i].y);

    return window;
}
