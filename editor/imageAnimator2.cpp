#include "imageAnimator2.h"
#include "FilmStrip.h"

namespace
{
    constexpr int tickIntervalMs = 10;
    constexpr float phaseStep = 0.01f;
    constexpr float lastPhase = 0.99f;
}

imageAnimator2::imageAnimator2 (juce::Image strip, int frameHeight)
    : frameHeight (frameHeight),
      strip (strip),
      stripWidth (strip.getWidth()),
      stripHeight (strip.getHeight()),
      phase (0.0f)
{
    startTimer (tickIntervalMs);
}

imageAnimator2::~imageAnimator2()
{
    stopTimer();
}

void imageAnimator2::timerCallback()
{
    // Summed in single precision the 99th phase is just below lastPhase and
    // stays; the 100th passes it and the loop starts again.
    const float next = phase + phaseStep;
    phase = next > lastPhase ? 0.0f : next;
    repaint();
}

void imageAnimator2::paint (juce::Graphics& g)
{
    if (frameHeight <= 0)
        return;

    FilmStrip::drawFrame (g, strip, stripWidth, FilmStrip::animatorFrame (stripHeight, frameHeight, phase), frameHeight);
}
