/*
 * Checks a saved-state text as XML, extracts the root element's name and the attribute values a
 * caller asks for, and reads numbers from such values. readRoot cuts the text at its first 0 byte,
 * rejects invalid UTF-8, then runs skipProlog, readStartTag and readContent in that order over one
 * cursor, pos. Each step returns false at the first malformed construct, and the whole read then
 * yields nothing. Only the root tag's values are kept; nested tags get a null keeper, so their
 * values are checked and dropped. readStateNumber is separate and rewrites a number's text before
 * JUCE reads it.
 */
#include "StateXmlReader.h"
#include "Utf8.h"

#include <algorithm>
#include <limits>

namespace
{
    bool isNameStartChar (std::uint32_t c)
    {
        // ASCII start characters are letters, '_' and ':'. Digits, '-' and '.' are allowed only
        // after the first character, through isNameChar.
        if (c < 0x80)
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':';

        // Above ASCII, a code point is accepted when it falls in one of these ranges.
        return (c >= 0xc0 && c <= 0xd6) || (c >= 0xd8 && c <= 0xf6) || (c >= 0xf8 && c <= 0x2ff)
            || (c >= 0x370 && c <= 0x37d) || (c >= 0x37f && c <= 0x1fff) || (c >= 0x200c && c <= 0x200d)
            || (c >= 0x2070 && c <= 0x218f) || (c >= 0x2c00 && c <= 0x2fef) || (c >= 0x3001 && c <= 0xd7ff)
            || (c >= 0xf900 && c <= 0xfdcf) || (c >= 0xfdf0 && c <= 0xfffd) || (c >= 0x10000 && c <= 0xeffff);
    }

    bool isNameChar (std::uint32_t c)
    {
        // A later name character may also be anything a name can start with.
        return isNameStartChar (c) || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == 0xb7
            || (c >= 0x300 && c <= 0x36f) || (c >= 0x203f && c <= 0x2040);
    }

    /** A character that a reference may stand for. Control characters are
        allowed because the writer refers to every one a program name may hold. */
    bool isReferableChar (std::uint32_t c)
    {
        // Refusing 0 and surrogates means a resolved reference can never put a 0 byte or
        // ill-formed UTF-8 into a kept value.
        return c != 0 && c <= Utf8::highestCodePoint && ! Utf8::isSurrogate (c);
    }

    // Returns -1 to end a run of digits. Letters count only in hexadecimal, so "&#1a;" stops at
    // 'a' and then fails for want of ';'.
    int digitValue (char c, bool hexadecimal)
    {
        if (c >= '0' && c <= '9')                  return c - '0';
        if (! hexadecimal)                         return -1;
        if (c >= 'a' && c <= 'f')                  return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')                  return c - 'A' + 10;
        return -1;
    }
}

//==============================================================================
std::optional<std::string> StateXmlReader::readRoot (std::string_view text, const ValueKeeper& keepValue)
{
    // Like the C string JUCE's parser reads, the text ends at its first 0 byte.
    text = text.substr (0, text.find ('\0'));

    // Validating the whole text up front lets readName decode without failures. Invalid bytes
    // anywhere, even after the root element, reject the text.
    if (! Utf8::isValid (text))
        return {};

    StateXmlReader reader (text);

    // On success, pos rests on the '<' of the root's start tag.
    if (! reader.skipProlog())
        return {};

    std::string_view name;
    bool isEmpty = false;

    if (! reader.readStartTag (name, isEmpty, &keepValue))
        return {};

    // An empty root such as "<a/>" has no content to read.
    if (! isEmpty && ! reader.readContent (name))
        return {};

    // The name is a view into the caller's text, so it is copied into the result.
    return std::string (name);
}

// Skips prolog items, each optionally preceded by white space. The first unrecognised item ends
// the loop, which succeeds only if that item starts with '<'. A second "<!DOCTYPE" falls to the
// last branch and then fails in readStartTag, because readName rejects '!'.
bool StateXmlReader::skipProlog()
{
    bool documentTypeSeen = false;

    for (;;)
    {
        skipWhiteSpace();

        if (skipOver ("<?"))
        {
            if (! skipPast ("?>"))
                return false;
        }
        else if (skipOver ("<!--"))
        {
            if (! skipPast ("-->"))
                return false;
        }
        else if (! documentTypeSeen && skipOver ("<!DOCTYPE"))
        {
            documentTypeSeen = true;

            if (! skipDocumentType())
                return false;
        }
        else
        {
            // At the end of the text this is false, so a text with no root element fails.
            return startsWith ("<");
        }
    }
}

// Called just after "<!DOCTYPE"; scans to the '>' that is outside any quoted literal and outside
// the [ ] internal subset. Example: for <!DOCTYPE a [<!ENTITY b "x>">]>, the quote jump skips
// "x>", the '>' after the closing quote is inside the subset, and the scan ends at the final '>'.
bool StateXmlReader::skipDocumentType()
{
    bool inInternalSubset = false;

    while (pos < text.size())
    {
        const char c = text[pos];

        if (c == '"' || c == '\'')
        {
            const auto end = text.find (c, pos + 1);

            if (end == std::string_view::npos)
                return false;

            // Jumping to the matching quote makes '>', '[' and ']' inside a literal inert.
            pos = end + 1;
        }
        else if (inInternalSubset && skipOver ("<!--"))
        {
            if (! skipPast ("-->"))
                return false;
        }
        else if (inInternalSubset && skipOver ("<?"))
        {
            if (! skipPast ("?>"))
                return false;
        }
        else
        {
            ++pos;

            // A second '[' inside the subset, or a ']' outside it, changes nothing.
            if (c == '[' && ! inInternalSubset)       inInternalSubset = true;
            else if (c == ']' && inInternalSubset)    inInternalSubset = false;
            else if (c == '>' && ! inInternalSubset)  return true;
        }
    }

    // Running off the end without the closing '>' fails.
    return false;
}

// Entered with pos on '<'. Reads the tag name, then attributes until ">" or "/>", and reports in
// isEmpty whether content follows.
bool StateXmlReader::readStartTag (std::string_view& name, bool& isEmpty, const ValueKeeper* keepValue)
{
    ++pos; // '<'

    if (! readName (name))
        return false;

    for (;;)
    {
        const auto beforeWhiteSpace = pos;
        skipWhiteSpace();

        if (skipOver ("/>"))
        {
            isEmpty = true;
            return true;
        }

        if (skipOver (">"))
        {
            isEmpty = false;
            return true;
        }

        std::string_view attributeName;

        // An attribute must follow white space, so "<a b='1'c='2'>" fails at c.
        if (pos == beforeWhiteSpace || ! readName (attributeName))
            return false;

        skipWhiteSpace();

        if (! skipOver ("="))
            return false;

        skipWhiteSpace();

        // The keeper is asked once per attribute, in order, repeated names included.
        auto* value = keepValue != nullptr ? (*keepValue) (attributeName) : nullptr;

        // Clearing makes the value replace what the string held. With a repeated name kept in the
        // same string, the last value wins.
        if (value != nullptr)
            value->clear();

        if (! readAttributeValue (value))
            return false;
    }
}

// Reads a quoted value at pos, adding bytes and resolved references to value when it is not null.
// The other kind of quote may appear inside, as in "it's". A raw '<' or a missing closing quote
// fails.
bool StateXmlReader::readAttributeValue (std::string* value)
{
    if (! startsWith ("\"") && ! startsWith ("'"))
        return false;

    const char quote = text[pos++];

    while (pos < text.size())
    {
        const char c = text[pos];

        if (c == quote)
        {
            ++pos;
            return true;
        }

        if (c == '<')
            return false;

        if (c == '&')
        {
            if (! readReference (value))
                return false;
        }
        else
        {
            // The text is already valid UTF-8, so multi-byte characters are copied byte by byte
            // unchanged.
            if (value != nullptr)
                *value += c;

            ++pos;
        }
    }

    return false;
}

// Entered on '&'. Resolves &#N;, &#xN; or one of five named references, and fails on anything
// else, including an unknown name or a missing ';'.
bool StateXmlReader::readReference (std::string* value)
{
    ++pos; // '&'

    if (skipOver ("#"))
    {
        // Only a lowercase 'x' is accepted. "&#X41;" finds no decimal digit at 'X' and fails.
        const bool hexadecimal = skipOver ("x");

        std::uint32_t code = 0;
        const auto firstDigit = pos;

        for (; pos < text.size(); ++pos)
        {
            const int digit = digitValue (text[pos], hexadecimal);

            if (digit < 0)
                break;

            code = code * (hexadecimal ? 16u : 10u) + (std::uint32_t) digit;

            // Checking after each digit keeps code within 32 bits. "&#x110000;" fails at its sixth
            // digit, where code first exceeds highestCodePoint.
            if (code > Utf8::highestCodePoint)
                return false;
        }

        // "&#;" fails here because no digit was read.
        if (pos == firstDigit || ! startsWith (";") || ! isReferableChar (code))
            return false;

        ++pos;

        if (value != nullptr)
            Utf8::append (*value, code);

        return true;
    }

    // Each pattern includes its ';', so "&amp" without one, or "&ampx;", matches none.
    static constexpr std::pair<std::string_view, char> namedReferences[] = {
        { "amp;", '&' }, { "lt;", '<' }, { "gt;", '>' }, { "quot;", '"' }, { "apos;", '\'' }
    };

    for (const auto& [name, character] : namedReferences)
    {
        if (skipOver (name))
        {
            if (value != nullptr)
                *value += character;

            return true;
        }
    }

    return false;
}

// Entered after the root's start tag. Works with an explicit stack of open element names until the
// root's end tag pops the last one. Text passes byte by byte, while references are checked and not
// kept. Comments, CDATA sections and processing instructions are skipped to their terminators.
// Nested start tags are checked like the root's.
bool StateXmlReader::readContent (std::string_view rootName)
{
    // The names of the elements still open, innermost last: nesting costs no stack.
    std::vector<std::string_view> open { rootName };

    while (! open.empty())
    {
        // Reaching the end with elements still open fails.
        if (pos >= text.size())
            return false;

        bool ok = true;

        if (text[pos] == '&')
        {
            ok = readReference (nullptr);
        }
        else if (text[pos] != '<')
        {
            ++pos;
        }
        else if (skipOver ("</"))
        {
            // Each end tag must close the innermost open element, so "<a><b></a>" fails.
            ok = readEndTag (open.back());
            open.pop_back();
        }
        else if (skipOver ("<!--"))
        {
            // "<!--" and "<![CDATA[" are tested before the start-tag branch. Any other "<!", such
            // as a DOCTYPE inside content, fails there at '!'.
            ok = skipPast ("-->");
        }
        else if (skipOver ("<![CDATA["))
        {
            ok = skipPast ("]]>");
        }
        else if (skipOver ("<?"))
        {
            ok = skipPast ("?>");
        }
        else
        {
            std::string_view name;
            bool isEmpty = false;
            ok = readStartTag (name, isEmpty, nullptr);

            // Empty elements are never pushed, so they need no end tag.
            if (ok && ! isEmpty)
                open.push_back (name);
        }

        if (! ok)
            return false;
    }

    return true;
}

bool StateXmlReader::readEndTag (std::string_view expectedName)
{
    std::string_view name;

    // Names match byte for byte. White space is allowed only before '>': "</a >" passes and "</
    // a>" fails.
    if (! readName (name) || name != expectedName)
        return false;

    skipWhiteSpace();
    return skipOver (">");
}

// Consumes the longest run of name characters, testing the first with isNameStartChar. Returns
// false when there is none.
bool StateXmlReader::readName (std::string_view& name)
{
    const auto start = pos;

    while (pos < text.size())
    {
        std::uint32_t c = 0;
        const auto length = Utf8::decode (text, pos, c);

        if (! (pos == start ? isNameStartChar (c) : isNameChar (c)))
            break;

        pos += length;
    }

    // The name views text and stays valid as long as the caller's text does.
    name = text.substr (start, pos - start);
    return pos > start;
}

bool StateXmlReader::skipPast (std::string_view end)
{
    const auto found = text.find (end, pos);

    // On failure pos is left unchanged.
    if (found == std::string_view::npos)
        return false;

    pos = found + end.size();
    return true;
}

void StateXmlReader::skipWhiteSpace()
{
    // Only these four bytes count as white space in the XML.
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '\n' || text[pos] == '\r'))
        ++pos;
}

bool StateXmlReader::startsWith (std::string_view prefix) const
{
    // Taking substr first makes a prefix longer than the remaining text compare unequal instead of
    // reading past the end.
    return text.substr (pos).substr (0, prefix.size()) == prefix;
}

bool StateXmlReader::skipOver (std::string_view prefix)
{
    if (! startsWith (prefix))
        return false;

    pos += prefix.size();
    return true;
}

//==============================================================================
double readStateNumber (const juce::String& value)
{
    // The text JUCE's reader builds before it calls strtod is rebuilt here,
    // with the exponent summed without overflow, and then handed to JUCE's
    // reader, which reads that short text to the same number.
    const std::string_view text (value.toRawUTF8(), value.getNumBytesAsUTF8());
    // Digits after the 18th are dropped. Each dropped digit before the point adds 1 to the
    // exponent, so 22 integer digits become 18 digits with "e4".
    constexpr auto infinity = std::numeric_limits<double>::infinity();
    constexpr int maxSignificantDigits = 18;
    // Capping the written exponent keeps written * 10 + 9 within int64.
    constexpr juce::int64 exponentCap = 1'000'000'000'000;

    // Reading past the end gives '\0', so lookahead such as at (i + 2) is bounded.
    auto at = [&text] (size_t i) { return i < text.size() ? text[i] : '\0'; };
    auto lower = [] (char c) { return c >= 'A' && c <= 'Z' ? (char) (c - 'A' + 'a') : c; };
    auto isDigit = [] (char c) { return c >= '0' && c <= '9'; };

    size_t i = 0;

    // Leading white space is JUCE's, decoded from UTF-8. A byte that fails to decode stops the
    // skip.
    for (std::uint32_t c = 0; i < text.size();)
    {
        const auto length = Utf8::decode (text, i, c);

        if (length == 0 || ! juce::CharacterFunctions::isWhitespace ((juce::juce_wchar) c))
            break;

        i += length;
    }

    std::string rebuilt;
    // A '-' is kept in the rebuilt text; a '+' is dropped.
    const bool isNegative = at (i) == '-';

    if (isNegative)
        rebuilt += '-';

    if (at (i) == '-' || at (i) == '+')
        ++i;

    // Only three letters are tested. "nan" gives NaN, while another word starting with n gives 0.
    // "infinity" reads as infinity.
    if (lower (at (i)) == 'n')
        return lower (at (i + 1)) == 'a' && lower (at (i + 2)) == 'n' ? std::numeric_limits<double>::quiet_NaN() : 0.0;

    if (lower (at (i)) == 'i')
        return lower (at (i + 1)) == 'n' && lower (at (i + 2)) == 'f' ? (isNegative ? -infinity : infinity) : 0.0;

    int numSignificantDigits = 0;
    juce::int64 exponent = 0;
    bool pointFound = false, leadingZeros = false;

    for (; i < text.size(); ++i)
    {
        const char c = text[i];

        if (isDigit (c))
        {
            if (numSignificantDigits >= maxSignificantDigits)
            {
                if (! pointFound)
                    ++exponent;

                continue;
            }

            // Zeros before the first significant digit are dropped, except after the point: "0.05"
            // rebuilds as ".05".
            if (! pointFound && numSignificantDigits == 0 && c == '0')
            {
                leadingZeros = true;
                continue;
            }

            rebuilt += c;
            ++numSignificantDigits;
        }
        else if (c == '.' && ! pointFound)
        {
            rebuilt += '.';
            pointFound = true;
        }
        else
        {
            break;
        }
    }

    // Text with no digits at all, such as "." or "abc", reads as 0.
    if (! leadingZeros && numSignificantDigits == 0)
        return 0.0;

    // An 'e' with no digits after it adds nothing to the exponent.
    const bool hasExponent = lower (at (i)) == 'e';

    if (hasExponent)
    {
        ++i;
        const bool isPositive = at (i) != '-';

        if (at (i) == '-' || at (i) == '+')
            ++i;

        juce::int64 written = 0;

        // Example: "1e99999999999999" stops growing at exponentCap, and is then returned as
        // infinity below.
        for (; isDigit (at (i)); ++i)
            written = std::min (written * 10 + (at (i) - '0'), exponentCap);

        // The exponent sums the dropped integer digits and the written exponent.
        exponent += isPositive ? written : -written;
    }

    // An exponent is written only when the text had one or digits were dropped.
    if (hasExponent || exponent > 0)
    {
        // Outside these bounds a signed zero or infinity is returned directly, and JUCE's reader
        // is not called.
        if (exponent < std::numeric_limits<double>::min_exponent10 - 1)
            return isNegative ? -0.0 : 0.0;

        if (exponent > std::numeric_limits<double>::max_exponent10 + 1)
            return isNegative ? -infinity : infinity;

        rebuilt += 'e' + std::to_string (exponent);
    }

    return juce::String (rebuilt).getDoubleValue();
}
