#include "PreviewRenderer.h"
#include "EditorLayout.h"
#include "PanelFonts.h"

PreviewRenderer::PreviewRenderer (const juce::File& pictureFolder)
    : folder (pictureFolder),
      back (load ("back.png")), rotdial (load ("rotdial.png")), vertdial (load ("vertdial.png")),
      uvmain (load ("uvmain.png")), uvred (load ("uvred.png")), off (load ("off.png")), on (load ("on.png")),
      glowleft (load ("glowleft.png")), glowright (load ("glowright.png"))
{
}

juce::Image PreviewRenderer::load (const char* name) const
{
    return juce::ImageFileFormat::loadFrom (folder.getChildFile (name));
}

bool PreviewRenderer::isComplete() const
{
    for (auto* image : { &back, &rotdial, &vertdial, &uvmain, &uvred, &off, &on, &glowleft, &glowright })
        if (! image->isValid())
            return false;
    return true;
}

// Picks a frame the way the editor's controls do: frames x position, truncated;
// a dial at its very top shows its last frame.
juce::Image PreviewRenderer::frameOf (const juce::Image& strip, int frameHeight, float position, bool lastFrameAtTop)
{
    const int frames = strip.getHeight() / frameHeight;
    int frame = (int) ((double) frames * (double) position);
    if (lastFrameAtTop && frame >= frames)
        frame = frames - 1;
    return strip.getClippedImage ({ 0, frame * frameHeight, strip.getWidth(), frameHeight });
}

juce::Image PreviewRenderer::render (const Scene& scene) const
{
    juce::Image window (juce::Image::RGB, EditorLayout::window.getWidth(), EditorLayout::window.getHeight(), true);
    juce::Graphics g (window);

    g.drawImageAt (back, 0, 0);

    for (int i = 0; i < 3; ++i)
        g.drawImageAt (frameOf (rotdial, StripLayout::knobSize, scene.knobs[i], true),
                       EditorLayout::bigDials[i].getX(), EditorLayout::bigDials[i].getY());
    for (int i = 0; i < 2; ++i)
        g.drawImageAt (frameOf (vertdial, StripLayout::faderHeight, scene.faders[i], true),
                       EditorLayout::faders[i].getX(), EditorLayout::faders[i].getY());

    // The editor's value texts: Arial 15.7 there, its metric twin here.
    g.setFont (PanelFonts::regular (15.7f));
    for (int i = 0; i < 5; ++i)
    {
        const bool isBig = i < 3;
        g.setColour (isBig ? EditorLayout::bigDialTextColour : EditorLayout::faderTextColour);
        g.drawText (scene.values[i], isBig ? EditorLayout::bigDialLabels[i] : EditorLayout::faderLabels[i - 3],
                    juce::Justification::centred, true);
    }

    for (int i = 0; i < 2; ++i)
    {
        const auto at = EditorLayout::meters[i].getPosition();
        g.drawImageAt (frameOf (uvmain, StripLayout::meterHeight, scene.meterLevels[i], false), at.x, at.y);
        g.drawImageAt (frameOf (uvred, StripLayout::meterHeight, scene.reduction, false), at.x, at.y);
    }

    g.drawImageAt (scene.powerOn ? on : off, EditorLayout::powerSwitch.getX(), EditorLayout::powerSwitch.getY());

    const juce::Image* glows[] { &glowleft, &glowright };
    for (int i = 0; i < 2; ++i)
        g.drawImageAt (glows[i]->getClippedImage ({ 0, scene.glowFrames[i] * StripLayout::glowHeight,
                                                    StripLayout::glowWidth, StripLayout::glowHeight }),
                       EditorLayout::glows[i].getX(), EditorLayout::glows[i].getY());

    return window;
}
