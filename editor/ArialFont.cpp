/*
 * Names the family the editor draws text in: on Linux or BSD the first installed of Arial,
 * Liberation Sans or Arimo, searched once; elsewhere simply Arial.
 */
#include "ArialFont.h"

namespace ArialFont
{
juce::String family()
{
   #if JUCE_LINUX || JUCE_BSD
    // The search runs on the first call only; the static keeps its result for every later one.
    static const juce::String chosen = []
    {
        const auto installed = juce::Font::findAllTypefaceNames();

        for (auto* candidate : { "Arial", "Liberation Sans", "Arimo" })
            if (installed.contains (candidate))
                return juce::String (candidate);

        // With none of the three installed, Arial is still requested by name.
        return juce::String ("Arial");
    }();
    return chosen;
   #else
    return "Arial";
   #endif
}

juce::Font withHeight (float height)
{
    return juce::Font (family(), height, juce::Font::plain);
}
}
