// Renders every image control at a few values into PNG files, for a person to
// look at. Usage: ombrelane_render_controls [output folder]
//
// Uses the plug-in's embedded pictures when the build embeds them
// (OMBRELANE_HAS_ART=1), and drawn stand-in strips otherwise.

#include "EditorLayout.h"
#include "FilmStrip.h"
#include "imageAnimator.h"
#include "imageAnimator2.h"
#include "rotaryDial.h"

#ifndef OMBRELANE_HAS_ART
 #define OMBRELANE_HAS_ART 0
#endif

#if OMBRELANE_HAS_ART
 #include "OmbrelaneResources.h"
#endif

#include <functional>
#include <iostream>
#include <vector>

namespace
{
    // Holds the six film strips the renders use.
    struct Strips
    {
        juce::Image rotdial, vertdial, uvmain, uvred, glowleft, glowright;
        // real is set only when the embedded pictures were loaded. main prints which kind is in
        // use.
        bool real = false;
    };

#if ! OMBRELANE_HAS_ART
    /** A stand-in strip: each frame shows a bar as long as its place in the strip and its number. */
    juce::Image drawnStrip (int width, int frameHeight, int frameCount, juce::Colour colour)
    {
        juce::Image strip (juce::Image::ARGB, width, frameHeight * frameCount, true);
        juce::Graphics g (strip);

        for (int frame = 0; frame < frameCount; ++frame)
        {
            const auto area = FilmStrip::areaOf (frame, width, frameHeight);
            // share is the frame's place from 0 to 1, and a single-frame strip gets 0 to avoid
            // dividing by zero. For frame 3 of 5 in a 108 px strip, the bar is 0.75 × 100 = 75 px
            // long.
            const float share = frameCount > 1 ? (float) frame / (float) (frameCount - 1) : 0.0f;
            g.setColour (colour.withAlpha (0.35f));
            g.fillRect (area.reduced (2));
            g.setColour (colour);
            // The bar sits along the bottom of the inset area. Its height is an eighth of the
            // frame but never less than 4 px, so a 40 px frame gets a 5 px bar.
            g.fillRect (area.reduced (4).removeFromBottom (juce::jmax (4, frameHeight / 8))
                            .removeFromLeft (juce::roundToInt (share * (float) (width - 8))));
            g.setColour (juce::Colours::white);
            g.drawText (juce::String (frame), area, juce::Justification::centred);
        }

        return strip;
    }
#endif

    Strips loadStrips()
    {
        Strips s;
       #if OMBRELANE_HAS_ART
        using namespace ombrelaneresource;
        // ImageCache decodes each embedded picture from memory and keeps it cached.
        s.rotdial = juce::ImageCache::getFromMemory (rotdial, rotdialSize);
        s.vertdial = juce::ImageCache::getFromMemory (vertdial, vertdialSize);
        s.uvmain = juce::ImageCache::getFromMemory (uvmain, uvmainSize);
        s.uvred = juce::ImageCache::getFromMemory (uvred, uvredSize);
        s.glowleft = juce::ImageCache::getFromMemory (ombrelaneglow::glowleft, ombrelaneglow::glowleftSize);
        s.glowright = juce::ImageCache::getFromMemory (ombrelaneglow::glowright, ombrelaneglow::glowrightSize);
        s.real = true;
       #else
        using namespace EditorLayout;
        s.rotdial = drawnStrip (rotdialFrameSize, rotdialFrameSize, dialFrameCount, juce::Colours::skyblue);
        s.vertdial = drawnStrip (vertdialFrameWidth, vertdialFrameHeight, dialFrameCount, juce::Colours::orange);
        s.uvmain = drawnStrip (meterFrameWidth, meterFrameHeight, meterFrameCount, juce::Colours::limegreen);
        s.uvred = drawnStrip (meterFrameWidth, meterFrameHeight, meterFrameCount, juce::Colours::red.withAlpha (0.6f));
        s.glowleft = drawnStrip (glowFrameWidth, glowFrameHeight, glowFrameCount, juce::Colours::violet);
        s.glowright = drawnStrip (glowFrameWidth, glowFrameHeight, glowFrameCount, juce::Colours::violet);
       #endif
        return s;
    }

    /** Side-by-side pictures of a component, each taken after one setup step, on a dark ground. */
    class Sheet
    {
    public:
        explicit Sheet (juce::Component& c) : component (c) {}

        void add (const std::function<void()>& setUp)
        {
            // The snapshot is taken straight after the setup step, so each picture shows the
            // component as that step left it.
            setUp();
            pictures.push_back (component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f));
        }

        bool save (const juce::File& file) const
        {
            const int w = component.getWidth(), h = component.getHeight(), gap = 6;
            // The sheet has one gap before each picture and one at the end. Five pictures 60 px
            // wide give 5 × 66 + 6 = 336 px. The height gets a gap above and below.
            juce::Image sheet (juce::Image::ARGB, (int) pictures.size() * (w + gap) + gap, h + 2 * gap, true);
            juce::Graphics g (sheet);
            g.fillAll (juce::Colour (0xff202428));

            for (size_t i = 0; i < pictures.size(); ++i)
                g.drawImageAt (pictures[i], gap + (int) i * (w + gap), gap);

            // Deleted first, since the stream would otherwise append to an existing file.
            file.deleteFile();
            juce::FileOutputStream out (file);
            juce::PNGImageFormat png;
            // The PNG is written only if the stream opened.
            return out.openedOk() && png.writeImageToStream (sheet, out);
        }

    private:
        juce::Component& component;
        std::vector<juce::Image> pictures;
    };

    void report (const juce::File& file, bool ok)
    {
        std::cout << (ok ? "wrote " : "FAILED ") << file.getFullPathName() << "\n";
    }

    void renderDial (const juce::File& folder, const char* name, juce::Image strip, const EditorLayout::DialPlace& place)
    {
        rotaryDial dial (strip, place.frameSize, place.labelX, place.labelY, rotaryDial::keepTextLabelMode);
        // The dial takes the size of its box in the editor, so the pictures match what the editor
        // shows.
        dial.setBounds (0, 0, place.box.width, place.box.height);
        Sheet sheet (dial);

        // Five values cover the dial's whole range, from its lowest to its highest frame.
        for (double value : { 0.0, 0.25, 0.5, 0.75, 1.0 })
            sheet.add ([&] { dial.setDialValue (value); });

        const auto file = folder.getChildFile (name);
        report (file, sheet.save (file));
    }

    void settle (imageAnimator& meter)
    {
        // Calls the timer callback directly 600 times. This stands in for the time a running timer
        // would take, so each picture shows the meter after that many ticks.
        for (int t = 0; t < 600; ++t)
            meter.timerCallback();
    }

    void renderMeters (const juce::File& folder, const Strips& strips, OmbrelaneAudioProcessor& processor)
    {
        constexpr int frameHeight = EditorLayout::meterFrameHeight;

        imageAnimator level (strips.uvmain, &processor, frameHeight, imageAnimator::leftLevelSource);
        // With the timer stopped, only the ticks in settle move the meter, so the pictures do not
        // depend on real time passing.
        level.stopTimer();
        level.setBounds (0, 0, level.stripWidth, frameHeight);
        Sheet levels (level);

        for (float value : { 0.0f, 0.1f, 0.25f, 0.5f, 1.0f })
            levels.add ([&] { processor.inputLevelLeft.publish (value); settle (level); });

        const auto levelFile = folder.getChildFile ("meter-level.png");
        report (levelFile, levels.save (levelFile));

        imageAnimator reduction (strips.uvred, &processor, frameHeight, imageAnimator::leftReductionSource);
        reduction.stopTimer();
        reduction.setBounds (0, 0, reduction.stripWidth, frameHeight);
        Sheet reductions (reduction);

        for (float meanGain : { 1.0f, 0.9f, 0.8f, 0.5f, 0.3f })
            reductions.add ([&] { processor.meterCompressor->meanGain.publish (meanGain); settle (reduction); });

        const auto reductionFile = folder.getChildFile ("meter-gain-reduction.png");
        report (reductionFile, reductions.save (reductionFile));

        // As in the editor: the gain-reduction meter over the level meter.
        juce::Component stack;
        // The stack takes the level meter's bounds at 0,0. Both children keep their own bounds of
        // 0,0, so they overlap exactly. The reduction meter is added last, so it is painted on
        // top.
        stack.setBounds (level.getBounds());
        stack.addAndMakeVisible (level);
        stack.addAndMakeVisible (reduction);
        Sheet stacked (stack);

        // Each step pairs a level v with a mean gain of 1 − v. For 0.3, the gain is 0.7.
        for (float value : { 0.1f, 0.3f, 0.5f })
            stacked.add ([&] {
                processor.inputLevelLeft.publish (value);
                processor.meterCompressor->meanGain.publish (1.0f - value);
                settle (level);
                settle (reduction);
            });

        const auto stackFile = folder.getChildFile ("meter-stacked.png");
        report (stackFile, stacked.save (stackFile));
    }

    void renderGlow (const juce::File& folder, const char* name, juce::Image strip)
    {
        imageAnimator2 glow (strip, EditorLayout::glowFrameHeight);
        glow.stopTimer();
        glow.setBounds (0, 0, glow.stripWidth, EditorLayout::glowFrameHeight);
        Sheet sheet (glow);
        // ticked is captured by reference and kept across steps, so each step only adds ticks
        // beyond the last count. The steps advance 0, 24, 26, 25 and 24 ticks, reaching totals of
        // 0, 24, 50, 75 and 99.
        int ticked = 0;

        for (int tick : { 0, 24, 50, 75, 99 })
            sheet.add ([&] { for (; ticked < tick; ++ticked) glow.timerCallback(); });

        const auto file = folder.getChildFile (name);
        report (file, sheet.save (file));
    }
}

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceRunning;

    // A folder given on the command line is resolved against the current directory. Without one,
    // the folder named by the OMBRELANE_RENDER_DIR macro is used.
    const juce::File folder (argc > 1 ? juce::File::getCurrentWorkingDirectory().getChildFile (argv[1])
                                      : juce::File (OMBRELANE_RENDER_DIR));
    // The result is not checked here. A folder that could not be made shows up as FAILED lines
    // when the files are written.
    folder.createDirectory();

    const Strips strips = loadStrips();
    std::cout << (strips.real ? "using the embedded pictures\n" : "using drawn stand-in strips (the pictures are not embedded)\n");

    // One processor serves all the meter renders. The values published to it stay in place from
    // one step to the next.
    OmbrelaneAudioProcessor processor;

    // Threshold uses the knob strip and Attack the fader strip, so one dial of each kind is
    // pictured.
    renderDial (folder, "dial-142.png", strips.rotdial, EditorLayout::dials[thresholdParam]);
    renderDial (folder, "dial-189.png", strips.vertdial, EditorLayout::dials[attackParam]);
    renderMeters (folder, strips, processor);
    renderGlow (folder, "glow-left.png", strips.glowleft);
    renderGlow (folder, "glow-right.png", strips.glowright);
    // The exit status is 0 whatever the writes did. Each file's outcome appears in the printed
    // lines.
    return 0;
}
