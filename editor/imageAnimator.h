#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "OmbrelaneAudioProcessor.h"

/** A meter: every 10 ms it reads one of the processor's published meter
    values, smooths it and draws the matching frame of its film strip.

    source 0 / 2: input level of channel 0 / 1, through a damped spring;
    source 1 / 3: gain reduction (1 - meanGain of the metering block), direct;
    any other source stays at frame 0. */
class imageAnimator : public juce::Component,
                      public juce::Timer
{
public:
    imageAnimator (juce::Image filmStrip, OmbrelaneAudioProcessor* processorToRead, int rowsPerFrame, int sourceToShow);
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
