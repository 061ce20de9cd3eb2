#pragma once

#include <juce_graphics/juce_graphics.h>

// Assembles the pictures in a folder the way the editor window shows them,
// for a person to judge: background, knobs and faders, value texts, meters,
// switch, glows.
class PreviewRenderer
{
public:
    struct Scene
    {
        float knobs[3];
        float faders[2];
        juce::String values[5];
        float meterLevels[2];   // the level needles' display positions, 0..0.9
        float reduction;        // the gain-reduction needles' display position, 0..0.9
        bool switchedOn;
        int glowFrames[2];
    };

    explicit PreviewRenderer (const juce::File& pictureFolder);

    bool isComplete() const;
    juce::Image render (const Scene& scene) const;

private:
    static juce::Image frameOf (const juce::Image& strip, int frameHeight, int frame);
    static juce::Image dialFrameOf (const juce::Image& strip, int frameHeight, float position);
    static juce::Image meterFrameOf (const juce::Image& strip, float position);
    juce::Image load (const char* name) const;

    juce::File folder;
    juce::Image back, rotdial, vertdial, uvmain, uvred, off, on, glowleft, glowright;
};
