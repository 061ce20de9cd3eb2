#include "imageAnimator2.h"

imageAnimator2::imageAnimator2 (juce::Image filmStrip, int rowsPerFrame)
    : frameHeight (rowsPerFrame),
      strip (filmStrip),
      stripWidth (filmStrip.getWidth()),
      stripHeight (filmStrip.getHeight()),
      phase (0.0f)
{
    startTimer (10);
}

imageAnimator2::~imageAnimator2()
{
    stopTimer();
}

void imageAnimator2::timerCallback()
{
    // Summed in single precision the 99th phase is just below 0.99 and stays;
    // the 100th passes it and the loop starts again.
    const float next = phase + 0.01f;
    phase = next > 0.99f ? 0.0f : next;
    repaint();
}

void imageAnimator2::paint (juce::Graphics& g)
{
    if (frameHeight <= 0)
        return;

    const float frameCount = (float) stripHeight / (float) frameHeight;
    const int frame = (int) (frameCount * phase);

    g.drawImage (strip, 0, 0, stripWidth, frameHeight, 0, frame * frameHeight, stripWidth, frameHeight, false);
}
