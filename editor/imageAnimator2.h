#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A glow: steps through its film strip once every 100 ticks of its 10 ms
    timer, looping for as long as it exists. */
class imageAnimator2 : public juce::Component,
                       public juce::Timer
{
public:
    imageAnimator2 (juce::Image strip, int frameHeight);
    ~imageAnimator2() override;

    void paint (juce::Graphics&) override;
    void timerCallback() override;

    int frameHeight;
    juce::Image strip;
    int stripWidth;
    int stripHeight;
    float phase;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (imageAnimator2)
};
