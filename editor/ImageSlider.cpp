#include "ImageSlider.h"
#include "FilmStrip.h"

#include <cmath>

ImageSlider::ImageSlider (const juce::String& name)
    : juce::Slider (name)
{
}

ImageSlider::~ImageSlider() = default;

void ImageSlider::setOrientation (SliderOrientation orientation)
{
    if (orientation == Rotary)
        setSliderStyle (juce::Slider::RotaryVerticalDrag);
}

void ImageSlider::setThumbImage (juce::Image strip)
{
    thumb = strip;
}

void ImageSlider::setDefaultValue (double value)
{
    defaultValue = value;
}

void ImageSlider::mouseDoubleClick (const juce::MouseEvent&)
{
    setValue (defaultValue, juce::dontSendNotification);

    // Posted even when the value did not move: the owner hears of every reset.
    sendChangeMessage();
}

int ImageSlider::topRowOfCurrentFrame()
{
    // juce::Slider lets a NaN through; it shows the first frame and is never converted to an int.
    double proportion = valueToProportionOfLength (getValue());
    proportion = std::isnan (proportion) ? 0.0 : juce::jlimit (0.0, 1.0, proportion);

    return FilmStrip::topRowOf (FilmStrip::dialFrame (thumb.getHeight(), frameHeight, proportion), frameHeight);
}

void ImageSlider::paint (juce::Graphics& g)
{
    if (thumb.isNull() || frameHeight <= 0)
        return;

    const int width = thumb.getWidth();
    const int height = thumb.getHeight();

    // The whole strip from the frame's top row on; the bounds cut it after one frame.
    g.setOpacity (1.0f);
    g.drawImage (thumb, 0, 0, width, height, 0, topRowOfCurrentFrame(), width, height, false);
}
