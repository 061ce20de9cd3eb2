#pragma once

#include <juce_core/juce_core.h>

/** Text that a VST 2 host hands over as bytes. JUCE's VST wrapper makes a
    juce::String of them as if each byte were one character (Latin-1), while
    hosts send UTF-8, so "é" arrives as "Ã©". */
namespace VstHostText
{
    /** The text that the bytes give when they are read as UTF-8. Text made of
        ASCII only, bytes that are not valid UTF-8 and text that holds a
        character above 255 (so was not made from bytes) stay as they are. */
    juce::String rereadAsUtf8 (const juce::String& readAsLatin1);
}
