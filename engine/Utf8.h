#pragma once

#include <cstdint>
#include <string>
#include <string_view>

/** Well-formed UTF-8, as the Unicode standard defines it: no overlong forms,
    no surrogates, nothing above U+10FFFF. The one reading of UTF-8 for the
    saved-state reader and for the program names that VST hosts send. */
namespace Utf8
{
    constexpr std::uint32_t highestCodePoint = 0x10ffff;

    constexpr bool isSurrogate (std::uint32_t c) noexcept
    {
        return c >= 0xd800 && c <= 0xdfff;
    }

    /** The length in bytes of the character that starts at text[pos], which
        is stored in c; 0 when the bytes there are not well-formed UTF-8. */
    inline size_t decode (std::string_view text, size_t pos, std::uint32_t& c) noexcept
    {
        const auto first = (std::uint32_t) (unsigned char) text[pos];

        if (first < 0x80)
        {
            c = first;
            return 1;
        }

        size_t length;
        std::uint32_t code, smallest;

        if ((first & 0xe0) == 0xc0)       { length = 2; code = first & 0x1f; smallest = 0x80; }
        else if ((first & 0xf0) == 0xe0)  { length = 3; code = first & 0x0f; smallest = 0x800; }
        else if ((first & 0xf8) == 0xf0)  { length = 4; code = first & 0x07; smallest = 0x10000; }
        else                              return 0;

        if (text.size() - pos < length)
            return 0;

        for (size_t i = 1; i < length; ++i)
        {
            const auto next = (std::uint32_t) (unsigned char) text[pos + i];

            if ((next & 0xc0) != 0x80)
                return 0;

            code = (code << 6) | (next & 0x3f);
        }

        // Below `smallest` the form is overlong.
        if (code < smallest || code > highestCodePoint || isSurrogate (code))
            return 0;

        c = code;
        return length;
    }

    inline bool isValid (std::string_view text) noexcept
    {
        std::uint32_t c;

        for (size_t pos = 0; pos < text.size();)
        {
            const auto length = decode (text, pos, c);

            if (length == 0)
                return false;

            pos += length;
        }

        return true;
    }

    /** Appends the UTF-8 bytes of the code point c (at most highestCodePoint). */
    inline void append (std::string& out, std::uint32_t c)
    {
        if (c < 0x80)
        {
            out += (char) c;
        }
        else if (c < 0x800)
        {
            out += (char) (0xc0 | (c >> 6));
            out += (char) (0x80 | (c & 0x3f));
        }
        else if (c < 0x10000)
        {
            out += (char) (0xe0 | (c >> 12));
            out += (char) (0x80 | ((c >> 6) & 0x3f));
            out += (char) (0x80 | (c & 0x3f));
        }
        else
        {
            out += (char) (0xf0 | (c >> 18));
            out += (char) (0x80 | ((c >> 12) & 0x3f));
            out += (char) (0x80 | ((c >> 6) & 0x3f));
            out += (char) (0x80 | (c & 0x3f));
        }
    }
}
