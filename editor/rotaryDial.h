#pragma once

#include "ImageSlider.h"

#include <memory>

/** The editor's knob: an ImageSlider with a small label of its own. Every
    value change the user makes (turning, or a double-click reset) is
    announced by one change message from the dial; setDialValue shows a value
    from elsewhere without any message. */
class rotaryDial : public juce::Component,
                   public juce::Slider::Listener,
                   public juce::ChangeBroadcaster,
                   public juce::ChangeListener
{
public:
    /** The label mode of every dial in the editor: updateLabel writes no text. */
    static constexpr int keepTextLabelMode = 25;

    rotaryDial (juce::Image strip, int frameSize, int labelX, int labelY, int labelMode);
    ~rotaryDial() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void sliderValueChanged (juce::Slider*) override;

    /** Shows a value without any message; NaN is ignored. */
    void setDialValue (double value);
    void updateLabel();

    std::unique_ptr<ImageSlider> slider;
    std::unique_ptr<juce::Label> label;
    int frameSize;
    int labelX;
    int labelY;
    int labelMode;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (rotaryDial)
};
