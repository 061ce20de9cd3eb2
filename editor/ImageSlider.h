#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A slider drawn as one frame of a film strip (frames stacked from top to
    bottom), turned by dragging up and down. A double click returns it to its
    default value and is reported only through the slider's own change
    broadcaster, never to its Slider::Listener list. */
class ImageSlider : public juce::Slider,
                    public juce::ChangeBroadcaster
{
public:
    enum SliderOrientation
    {
        Rotary = 2
    };

    explicit ImageSlider (const juce::String& name);
    ~ImageSlider() override;

    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    void setOrientation (SliderOrientation orientation);
    void setThumbImage (juce::Image strip);
    void setDefaultValue (double value);

    /** Rows per frame of the strip; the owner writes it before the first paint. */
    int frameHeight = 0;

private:
    int topRowOfCurrentFrame();

    juce::Image thumb;
    double defaultValue = 0.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImageSlider)
};
