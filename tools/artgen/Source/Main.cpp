/*
 * Command-line entry point for the art generator. "draw" renders each faceplate, knob, fader,
 * meter, switch and glow picture and writes it as a PNG into a folder. "preview" loads those
 * pictures back through PreviewRenderer, renders three scenes and writes each window plus two 3x
 * zoomed crops. The exit code is 0 on success, 1 when loading or writing fails and 2 for wrong
 * arguments.
 */
#include "FaceplateArt.h"
#include "FaderArt.h"
#include "GlowArt.h"
#include "KnobArt.h"
#include "MeterArt.h"
#include "PngFile.h"
#include "PreviewRenderer.h"
#include "SwitchArt.h"

#include <iostream>

namespace
{
    int drawPictures (const juce::File& folder)
    {
        folder.createDirectory();

        // Each entry pairs an output file name with a drawer that runs only inside the loop, so
        // pictures are rendered and written one at a time.
        const std::pair<const char*, std::function<juce::Image()>> pictures[] {
            { "back.png", [] { return FaceplateArt::draw(); } },
            { "rotdial.png", [] { return KnobArt::drawStrip(); } },
            { "vertdial.png", [] { return FaderArt::drawStrip(); } },
            { "uvmain.png", [] { return MeterArt::drawLevelStrip(); } },
            { "uvred.png", [] { return MeterArt::drawReductionStrip(); } },
            { "off.png", [] { return SwitchArt::draw (false); } },
            { "on.png", [] { return SwitchArt::draw (true); } },
            { "glowleft.png", [] { return GlowArt::drawStrip (GlowArt::Side::left); } },
            { "glowright.png", [] { return GlowArt::drawStrip (GlowArt::Side::right); } },
        };

        for (const auto& [name, draw] : pictures)
        {
            const auto file = folder.getChildFile (name);
            // The first failed write ends the run with code 1. Files already written stay, and
            // later pictures are not written.
            if (! PngFile::write (draw(), file))
            {
                std::cerr << "could not write " << file.getFullPathName() << "\n";
                return 1;
            }
            std::cout << file.getFullPathName() << "  " << file.getSize() << " bytes\n";
        }
        return 0;
    }

    // Part of the window at three times its size, pixel for pixel, to judge edges and lettering.
    juce::Image zoomed (const juce::Image& window, juce::Rectangle<int> area)
    {
        constexpr int scale = 3;
        juce::Image image (juce::Image::RGB, area.getWidth() * scale, area.getHeight() * scale, false);
        juce::Graphics g (image);
        // Low resampling quality turns each source pixel into a hard 3 x 3 block instead of
        // blurring it, so edges stay as they were drawn.
        g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
        g.drawImage (window, 0, 0, image.getWidth(), image.getHeight(),
                     area.getX(), area.getY(), area.getWidth(), area.getHeight());
        return image;
    }

    int drawPreviews (const juce::File& pictureFolder, const juce::File& outputFolder)
    {
        const PreviewRenderer renderer (pictureFolder);
        // Stops before rendering anything if PreviewRenderer could not load every picture from the
        // folder.
        if (! renderer.isComplete())
        {
            std::cerr << "some pictures are missing or unreadable in " << pictureFolder.getFullPathName() << "\n";
            return 1;
        }

        const std::pair<const char*, PreviewRenderer::Scene> scenes[] {
            { "preview-playing.png", { { 0.35f, 0.62f, 0.2f }, { 0.18f, 0.55f }, { "4.00", "-18", "2.5", "27", "250" },
                                      { 0.62f, 0.55f }, 0.3f, true, { 26, 20 } } },
            { "preview-extremes.png", { { 0.0f, 1.0f, 0.5f }, { 0.0f, 1.0f }, { "1.00", "0", "6.0", "1", "2000" },
                                       { 0.9f, 0.0f }, 0.9f, true, { 0, 51 } } },
            { "preview-off.png", { { 0.2f, 1.0f, 0.0f }, { 0.18f, 0.55f }, { "1.00", "0", "0.0", "27", "250" },
                                  { 0.0f, 0.0f }, 0.0f, false, { 13, 13 } } },
        };

        // The two 400-pixel-wide crops overlap. The lower crop runs from y 290 to 582, the bottom
        // of the 720 x 582 faceplate.
        const juce::Rectangle<int> upperArea { 80, 30, 400, 300 };
        const juce::Rectangle<int> lowerArea { 240, 290, 400, 292 };

        outputFolder.createDirectory();
        for (const auto& [name, scene] : scenes)
        {
            const auto window = renderer.render (scene);
            const auto file = outputFolder.getChildFile (name);
            const auto upper = outputFolder.getChildFile (juce::String ("zoomed-upper-") + name);
            const auto lower = outputFolder.getChildFile (juce::String ("zoomed-lower-") + name);

            // Short-circuiting stops at the first failed write and returns 1 with no message,
            // unlike drawPictures.
            if (! PngFile::write (window, file)
                || ! PngFile::write (zoomed (window, upperArea), upper)
                || ! PngFile::write (zoomed (window, lowerArea), lower))
                return 1;
            std::cout << file.getFullPathName() << "\n";
        }
        return 0;
    }
}

int main (int argc, char* argv[])
{
    // Keeps JUCE's GUI subsystem initialised for the whole run, which the image, font and drawing
    // calls rely on.
    juce::ScopedJuceInitialiser_GUI juce;

    // With no arguments, the command is empty and falls through to the usage message.
    const juce::String command = argc > 1 ? argv[1] : "";

    if (command == "draw" && argc == 3)
        return drawPictures (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]));

    if (command == "preview" && argc == 4)
        return drawPreviews (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]),
                             juce::File::getCurrentWorkingDirectory().getChildFile (argv[3]));

    std::cerr << "usage: artgen draw <picture folder>\n"
                 "       artgen preview <picture folder> <output folder>\n";
    return 2;
}
