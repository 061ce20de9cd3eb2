#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "OmbrelaneAudioProcessor.h"

/** A meter: every 10 ms it reads one of the processor's published meter
    values, and it draws the matching frame of its film strip.

    The level sources follow the input level of channel 0 or 1 through a
    damped spring; the reduction sources show the gain reduction
    (1 - meanGain of the metering block) directly; any other source stays at
    frame 0. */
class imageAnimator : public juce::Component,
                      public juce::Timer
{
public:
    static constexpr int leftLevelSource = 0;
    static constexpr int leftReductionSource = 1;
    static constexpr int rightLevelSource = 2;
    static constexpr int rightReductionSource = 3;

    imageAnimator (juce::Image strip, OmbrelaneAudioProcessor* processor, int frameHeight, int source);
    ~imageAnimator() override;

    void paint (juce::Graphics&) override;
    void timerCallback() override;

    OmbrelaneAudioProcessor* processor;
    int frameHeight;
    juce::Image strip;
    int stripWidth;
    int stripHeight;
    int source;
    float shown;
    float velocity;
    float gain;

private:
    float readTarget() const;
    void stepSpring (float target);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (imageAnimator)
};
