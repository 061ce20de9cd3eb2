#include "rotaryDial.h"

#include <cmath>

rotaryDial::rotaryDial (juce::Image filmStrip, int frameSizeInPixels, int labelXOffset, int labelYOffset, int labelTextMode)
{
    juce::Font labelFont ("Arial", 11.0f, juce::Font::plain);

    frameSize = frameSizeInPixels;
    labelX = labelXOffset;
    labelY = labelYOffset;
    labelMode = labelTextMode;

    slider = std::make_unique<ImageSlider> ("dial");
    addAndMakeVisible (*slider);
    slider->setRange (0.0, 1.0, 0.001);
    slider->setValue (0.5, juce::dontSendNotification);
    slider->setTooltip ({});
    slider->setOrientation (ImageSlider::Rotary);
    slider->setThumbImage (filmStrip);
    slider->setTextBoxStyle (juce::Slider::NoTextBox, false, 40, 20);
    slider->frameHeight = frameSize;
    slider->addListener (this);
    slider->addChangeListener (this);
    slider->setDefaultValue (0.5);

    label = std::make_unique<juce::Label> ("fq", juce::String::formatted ("%2.1f", 0.0));
    label->setColour (juce::Label::textColourId, juce::Colour (0xff8cade7));
    label->setJustificationType (juce::Justification::centred);
    label->setFont (labelFont);
    addAndMakeVisible (*label);
    label->setInterceptsMouseClicks (false, false);
}

rotaryDial::~rotaryDial()
{
    // The slider's listener lists, with this dial in them, go with the slider.
    slider.reset();
    label.reset();
}

void rotaryDial::paint (juce::Graphics&)
{
}

void rotaryDial::resized()
{
    slider->setBounds (0, 0, frameSize, frameSize);
    label->setBounds (labelX + 8, frameSize + labelY - 2, 27, 14);
    repaint();
}

void rotaryDial::setDialValue (double value)
{
    // juce::Slider cannot hold NaN (it never settles, and its change messages
    // would cycle for ever): the dial keeps its place. An infinity is clamped
    // to the end of the range like any other value beyond it.
    if (std::isnan (value) || value == slider->getValue())
        return;

    slider->setValue (value, juce::dontSendNotification);
    updateLabel();
}

void rotaryDial::updateLabel()
{
    // Label mode 25, the only one in use, writes no text: the label keeps "0.0".
}

void rotaryDial::sliderValueChanged (juce::Slider*)
{
    updateLabel();
    sendChangeMessage();
}

void rotaryDial::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source != static_cast<juce::ChangeBroadcaster*> (slider.get()))
        return;

    updateLabel();
    sendChangeMessage();
}
