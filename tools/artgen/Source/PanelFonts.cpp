/*
 * Loads the panel typefaces from font files in one fixed system folder and caches each typeface by
 * file name in a static map. If a file cannot be read, the caller gets a font asked for by family
 * name instead, and a warning is printed.
 */
#include "PanelFonts.h"

#include <iostream>
#include <map>

namespace
{
    const char* const fontFolder = "/usr/share/fonts/truetype/liberation/";
}

juce::Font PanelFonts::regular (float height)
{
    return load ("LiberationSans-Regular.ttf", false, height);
}

juce::Font PanelFonts::bold (float height)
{
    return load ("LiberationSans-Bold.ttf", true, height);
}

juce::Font PanelFonts::load (const char* fileName, bool isBold, float height)
{
    static std::map<juce::String, juce::Typeface::Ptr> loaded;

    // operator[] inserts an empty entry on first use. An empty entry means either not loaded yet
    // or failed, so a missing file is tried again, and warned about, on every call.
    auto& typeface = loaded[fileName];

    if (typeface == nullptr)
    {
        juce::MemoryBlock data;

        if (juce::File (juce::String (fontFolder) + fileName).loadFileAsData (data))
            typeface = juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
    }

    if (typeface == nullptr)
    {
        std::cerr << "warning: " << fontFolder << fileName << " not found (fonts-liberation); lettering falls back to the system's fonts\n";
        return juce::Font ("Liberation Sans", height, isBold ? juce::Font::bold : juce::Font::plain);
    }

    return juce::Font (typeface).withHeight (height);
}
