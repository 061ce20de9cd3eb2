#include "imageAnimator.h"
#include "FilmStrip.h"
#include "MeterScale.h"

#include <cmath>

namespace
{
    constexpr int tickIntervalMs = 10;

    float clampedToUnit (float value)
    {
        if (value < 0.0f)
            return 0.0f;
        if (value > 1.0f)
            return 1.0f;
        return value;
    }

    bool usesSpring (int source)
    {
        return source == imageAnimator::leftLevelSource || source == imageAnimator::rightLevelSource;
    }
}

imageAnimator::imageAnimator (juce::Image strip, OmbrelaneAudioProcessor* processor, int frameHeight, int source)
    : processor (processor),
      frameHeight (frameHeight),
      strip (strip),
      stripWidth (strip.getWidth()),
      stripHeight (strip.getHeight()),
      source (source),
      shown (0.0f),
      velocity (0.0f),
      gain (1.0f)
{
    startTimer (tickIntervalMs);
}

imageAnimator::~imageAnimator()
{
    stopTimer();
}

float imageAnimator::readTarget() const
{
    switch (source)
    {
        case leftLevelSource:       return processor->inputLevelLeft.read();
        case rightLevelSource:      return processor->inputLevelRight.read();
        case leftReductionSource:
        case rightReductionSource:  return clampedToUnit (1.0f - processor->meterCompressor->meanGain.read());
        default:                    return 0.0f;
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
    // A published level is infinite when the sum of two huge block levels
    // overflows. A target that is not finite is read as silence, so it never
    // enters the spring's state or the frame index; and should a huge finite
    // level still overflow the spring, it starts again from rest.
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

        gain = MeterScale::levelGain;
    }
    else
    {
        shown = clampedToUnit (target);
        gain = MeterScale::reductionGain;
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
    else if (c > MeterScale::highestPosition)
        c = MeterScale::highestPosition;

    FilmStrip::drawFrame (g, strip, stripWidth, FilmStrip::animatorFrame (stripHeight, frameHeight, c), frameHeight);
}
