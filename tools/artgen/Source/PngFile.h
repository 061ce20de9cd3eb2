#pragma once

#include <juce_graphics/juce_graphics.h>

// Writes an image as a PNG file, replacing any file of that name.
class PngFile
{
public:
    static bool write (const juce::Image& image, const juce::File& file);
};
