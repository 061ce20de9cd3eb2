/*
 * Turns a JUCE string built one character per byte back into bytes, and decodes them as UTF-8 when
 * they are valid and at least one is beyond ASCII.
 */
#include "VstHostText.h"
#include "Utf8.h"

namespace
{
    constexpr juce::juce_wchar highestByte = 0xff;
    constexpr juce::juce_wchar highestAscii = 0x7f;
}

namespace VstHostText
{
juce::String rereadAsUtf8 (const juce::String& readAsLatin1)
{
    std::string bytes;
    bool beyondAscii = false;

    for (auto t = readAsLatin1.getCharPointer(); ! t.isEmpty();)
    {
        const auto c = t.getAndAdvance();

        // A character above 255 cannot have come from one byte, so the input is returned
        // unchanged.
        if (c > highestByte)
            return readAsLatin1;

        beyondAscii = beyondAscii || c > highestAscii;
        bytes += (char) c;
    }

    if (! beyondAscii || ! Utf8::isValid (bytes))
        return readAsLatin1;

    return juce::String::fromUTF8 (bytes.data(), (int) bytes.size());
}
}
