#include "rotaryDial.h"

#include <cmath>

namespace
{
    constexpr float labelFontHeight = 11.0f;
    const juce::Colour labelColour (0xff8cade7);
    constexpr int labelWidth = 27;
    constexpr int labelHeight = 14;

    constexpr double lowestValue = 0.0;
    constexpr double highestValue = 1.0;
    constexpr double valueStep = 0.001;
    constexpr double startValue = 0.5;     // a new dial's value and default value

    // The slider shows no text box; JUCE keeps a size for it all the same.
    constexpr int textBoxWidth = 40;
    constexpr int textBoxHeight = 20;
}

rotaryDial::rotaryDial (juce::Image strip, int frameSize, int labelX, int labelY, int labelMode)
    : frameSize (frameSize),
      labelX (labelX),
      labelY (labelY),
      labelMode (labelMode)
{
    juce::Font labelFont ("Arial", labelFontHeight, juce::Font::plain);

    slider = std::make_unique<ImageSlider> ("dial");
    addAndMakeVisible (*slider);
    slider->setRange (lowestValue, highestValue, valueStep);
    slider->setValue (startValue, juce::dontSendNotification);
    slider->setTooltip ({});
    slider->setOrientation (ImageSlider::Rotary);
    slider->setThumbImage (strip);
    slider->setTextBoxStyle (juce::Slider::NoTextBox, false, textBoxWidth, textBoxHeight);
    slider->frameHeight = frameSize;
    slider->addListener (this);
    slider->addChangeListener (this);
    slider->setDefaultValue (startValue);

    label = std::make_unique<juce::Label> ("fq", juce::String::formatted ("%2.1f", 0.0));
    label->setColour (juce::Label::textColourId, labelColour);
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
    label->setBounds (labelX + 8, frameSize + labelY - 2, labelWidth, labelHeight);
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
    // keepTextLabelMode, the only mode in use, writes no text: the label keeps "0.0".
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
