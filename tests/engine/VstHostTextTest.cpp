/*
 * Tests VstHostText::rereadAsUtf8, which takes text made one character per byte and rereads it as
 * UTF-8. readAsLatin1 turns host bytes into that kind of text. Valid UTF-8 must come back as the
 * decoded characters. Any invalid sequence leaves the whole text exactly as read, and
 * Utf8::isValid must agree that those bytes are invalid. Text already holding a character above
 * 255 is also returned unchanged.
 */
#include <gtest/gtest.h>

#include "Utf8.h"
#include "VstHostText.h"

#include <string>

namespace
{
    /** The text JUCE's VST wrapper makes of a host's bytes: one character per byte. */
    juce::String readAsLatin1 (const std::string& bytes)
    {
        juce::String text;

        // Casting through unsigned char keeps bytes 0x80 to 0xFF from turning negative, so 0xE9
        // becomes U+00E9.
        for (char b : bytes)
            text += juce::String::charToString ((juce::juce_wchar) (unsigned char) b);

        return text;
    }

    // Builds expected text from a code point, so the expectation does not itself rely on UTF-8
    // decoding; for example, ("Pad ", 0x20ac) gives "Pad " followed by U+20AC.
    juce::String withCharacter (const char* before, juce::juce_wchar c)
    {
        return juce::String (before) + juce::String::charToString (c);
    }
}

TEST (VstHostText, RereadsHostBytesAsUtf8WhereTheyAreValid)
{
    struct Case { const char* what; std::string hostBytes; juce::String expected; };

    const Case cases[] = {
        { "two-byte characters",    "Basse \xc3\xa9 \xc3\xbc", juce::String::fromUTF8 ("Basse \xc3\xa9 \xc3\xbc") },
        { "a three-byte character", "Pad \xe2\x82\xac",        withCharacter ("Pad ", 0x20ac) },
        { "a four-byte character",  "Keys \xf0\x9f\x8e\xb9",   withCharacter ("Keys ", 0x1f3b9) },
        { "the highest code point", "\xf4\x8f\xbf\xbf",        withCharacter ("", 0x10ffff) },
        { "ASCII only",             "Drums & Bass <1>",        "Drums & Bass <1>" },
        { "nothing",                "",                        "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (VstHostText::rereadAsUtf8 (readAsLatin1 (c.hostBytes)), c.expected) << c.what;
}

TEST (VstHostText, KeepsBytesThatAreNotUtf8AsTheyWereRead)
{
    struct Case { const char* what; std::string hostBytes; };

    const Case cases[] = {
        { "a Latin-1 byte alone",         "Caf\xe9" },
        { "a lead byte at the end",       "ab\xc3" },
        { "a continuation byte alone",    "ab\x80" "cd" },
        { "a lead byte short of its tail", "\xe2\x82 x" },
        { "an overlong slash",            "\xc0\xaf" },
        { "an overlong three-byte form",  "\xe0\x80\xaf" },
        { "an overlong four-byte form",   "\xf0\x8f\xbf\xbf" },
        { "a surrogate",                  "\xed\xa0\x80" },
        { "past U+10FFFF",                "\xf4\x90\x80\x80" },
        { "a five-byte lead",             "\xf8\x88\x80\x80\x80" },
        { "valid, then invalid",          "\xc3\xa9\xff" },
    };

    for (const auto& c : cases)
    {
        const auto read = readAsLatin1 (c.hostBytes);
        EXPECT_EQ (VstHostText::rereadAsUtf8 (read), read) << c.what;
        // Makes sure each case really is invalid, so a case cannot pass just because its bytes
        // decoded to the same text.
        EXPECT_FALSE (Utf8::isValid (c.hostBytes)) << c.what;
    }
}

TEST (VstHostText, KeepsTextThatWasNotMadeFromBytes)
{
    // A character above 255 cannot come from one byte: such text is Unicode already,
    // even where its other characters would read as UTF-8.
    const auto text = readAsLatin1 ("\xc3\xa9 ") + juce::String::charToString (0x20ac);
    EXPECT_EQ (VstHostText::rereadAsUtf8 (text), text);
}
