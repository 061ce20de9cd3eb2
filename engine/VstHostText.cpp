#include "VstHostText.h"

namespace VstHostText
{
bool isValidUtf8 (std::string_view bytes) noexcept
{
    const auto byteAt = [bytes] (size_t i) { return (unsigned char) bytes[i]; };
    const auto isContinuation = [&] (size_t i) { return i < bytes.size() && (byteAt (i) & 0xc0) == 0x80; };

    for (size_t i = 0; i < bytes.size();)
    {
        const auto lead = byteAt (i);

        if (lead < 0x80)
        {
            ++i;
            continue;
        }

        // The range of the second byte narrows for the leads that could
        // start an overlong form, a surrogate or a code point past U+10FFFF.
        size_t length = 0;
        unsigned char secondLow = 0x80, secondHigh = 0xbf;

        if (lead >= 0xc2 && lead <= 0xdf)       length = 2;
        else if (lead == 0xe0)                  { length = 3; secondLow = 0xa0; }
        else if (lead >= 0xe1 && lead <= 0xef)  { length = 3; if (lead == 0xed) secondHigh = 0x9f; }
        else if (lead == 0xf0)                  { length = 4; secondLow = 0x90; }
        else if (lead >= 0xf1 && lead <= 0xf3)  length = 4;
        else if (lead == 0xf4)                  { length = 4; secondHigh = 0x8f; }
        else                                    return false;

        if (i + 1 >= bytes.size() || byteAt (i + 1) < secondLow || byteAt (i + 1) > secondHigh)
            return false;

        for (size_t k = 2; k < length; ++k)
            if (! isContinuation (i + k))
                return false;

        i += length;
    }

    return true;
}

juce::String rereadAsUtf8 (const juce::String& readAsLatin1)
{
    std::string bytes;
    bool beyondAscii = false;

    for (auto t = readAsLatin1.getCharPointer(); ! t.isEmpty();)
    {
        const auto c = t.getAndAdvance();

        if (c > 0xff)
            return readAsLatin1;

        beyondAscii = beyondAscii || c > 0x7f;
        bytes += (char) c;
    }

    if (! beyondAscii || ! isValidUtf8 (bytes))
        return readAsLatin1;

    return juce::String::fromUTF8 (bytes.data(), (int) bytes.size());
}
}
