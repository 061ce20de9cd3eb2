/*
 * Named colours shared by the drawing code: the panel metal, its print, the amber lamp light, the
 * nameplate, and the meter face, ink and red. Each is an inline constant, so every file that
 * includes the header refers to the same object; PanelDetails uses plate, and SwitchArt uses amber
 * and amberLight.
 */
#pragma once

#include <juce_graphics/juce_graphics.h>

// The colours of the faceplate: graphite brushed metal, cream print, amber light.
namespace Palette
{
    inline const juce::Colour panel { 0xff33373c };
    inline const juce::Colour panelDark { 0xff1d2024 };
    inline const juce::Colour cheek { 0xff17191c };
    inline const juce::Colour recess { 0xff0c0d0f };
    inline const juce::Colour print { 0xffe4ddcb };
    inline const juce::Colour printDim { 0xffa49f93 };
    inline const juce::Colour amber { 0xffffa53a };
    inline const juce::Colour amberLight { 0xffffd79a };
    inline const juce::Colour plate { 0xffe6e0cf };
    inline const juce::Colour meterFace { 0xfff1e4c2 };
    inline const juce::Colour meterInk { 0xff2a2622 };
    inline const juce::Colour meterRed { 0xffc42b22 };
    inline const juce::Colour shadow { 0xff000000 };
}
