#pragma once

#include <juce_graphics/juce_graphics.h>

/** The editor's texts are set in plain Arial. Where the system has no Arial
    (Linux), JUCE would fall back to a default face whose vertical metrics
    move the texts; Liberation Sans or Arimo, which have Arial's metrics,
    stand in. */
namespace ArialFont
{
    /** The family that draws Arial on this system. */
    juce::String family();

    /** Plain Arial, or its stand-in, at the given height. */
    juce::Font withHeight (float height);
}
