#include "imageAnimator.h"

#include <cmath>

namespace
{
    float clampedToUnit (float value)
    {
        if (value < 0.0f)
            return 0.0f;
        if (value > 1.0f)
            return 1.0f;
        return value;
    }

    bool usesSpring (int source) { return source == 0 || source == 2; }
}

imageAnimator::imageAnimator (juce::Image filmStrip, OmbrelaneAudioProcessor* processorToRead, int rowsPerFrame, int sourceToShow)
    : processor (processorToRead),
      frameHeight (rowsPerFrame),
      strip (filmStrip),
      stripWidth (filmStrip.getWidth()),
      stripHeight (filmStrip.getHeight()),
      source (sourceToShow),
      shown (0.0f),
      velocity (0.0f),
      gain (1.0f)
{
    startTimer (10);
}

imageAnimator::~imageAnimator()
{
    stopTimer();
}

float imageAnimator::readTarget() const
{
    switch (source)
    {
        case 0: return processor->inputLevelLeft.read();
        case 2: return processor->inputLevelRight.read();
        case 1:
        case 3: return clampedToUnit (1.0f - processor->meterCompressor->meanGain.read());
        default: return 0.0f;
    }
}

void imageAnimator::stepSpring (float target)
{
    const float start = shown;
    float a = (target - start) * 0.092f;
    a = a + velocity;
    velocity = a * (-0.32f) + a;
    shown = velocity + start;
}

void imageAnimator::timerCallback()
{
    // Non-finite audio can publish NaN or an infinite value. Such a value is
    // read as silence, so it never enters the spring's state or the frame
    // index; and should a huge finite level still overflow the spring, it
    // starts again from rest.
    float target = readTarget();

    if (! std::isfinite (target))
        target = 0.0f;

    if (usesSpring (source))
    {
        stepSpring (target);

        if (! std::isfinite (shown) || ! std::isfinite (velocity))
        {
            shown = 0.0f;
            velocity = 0.0f;
        }

        gain = 1.6f;
    }
    else
    {
        shown = clampedToUnit (target);
        gain = 1.4f;
    }

    repaint();
}

void imageAnimator::paint (juce::Graphics& g)
{
    if (frameHeight <= 0)
        return;

    float c = shown * gain;

    if (c < 0.0f)
        c = 0.0f;
    else if (c > 0.9f)
        c = 0.9f;

    const float frameCount = (float) stripHeight / (float) frameHeight;
    const int frame = (int) (frameCount * c);

    g.drawImage (strip, 0, 0, stripWidth, frameHeight, 0, frame * frameHeight, stripWidth, frameHeight, false);
}
