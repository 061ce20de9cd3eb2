#include "SavedState.h"
#include "ParameterText.h"
#include "StateXmlReader.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>
#include <string_view>

namespace SavedState
{
namespace
{
    const char* const rootTag = "MYPLUGINSETTINGS";

    // "pname" and a program's digit; "pg_floats" and the digits of a program and a value.
    constexpr std::string_view namePrefix = "pname";
    constexpr std::string_view valuePrefix = "pg_floats";

    juce::String nameAttribute (int program)
    {
        return juce::String (namePrefix.data()) + juce::String (program);
    }

    juce::String valueAttribute (int program, int index)
    {
        return juce::String (valuePrefix.data()) + juce::String (program) + juce::String (index);
    }

    // The framing: the magic and the text's byte count, the text, then a 0
    // byte and a spare byte.
    constexpr int byteCountOffset = 4;
    constexpr int headerSize = 8;
    constexpr int trailerSize = 2;

    bool isWrittenUnchanged (juce::juce_wchar c)
    {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
            return true;

        return c != 0 && juce::CharPointer_ASCII (" @!#$%'()*+,-./:;=?[\\]_{|}~").indexOf (c) >= 0;
    }

    /** Appends an attribute value as it is written into the text: in one pass
        into a string that grows geometrically, so a long name costs linear time. */
    void appendEscaped (std::string& text, const juce::String& value)
    {
        for (auto t = value.getCharPointer(); ! t.isEmpty();)
        {
            const auto c = t.getAndAdvance();

            if (isWrittenUnchanged (c))  text += (char) c;
            else if (c == '&')           text += "&amp;";
            else if (c == '"')           text += "&quot;";
            else if (c == '<')           text += "&lt;";
            else if (c == '>')           text += "&gt;";
            else
            {
                char digits[16];
                const auto end = std::to_chars (digits, digits + sizeof (digits), (int) c).ptr;
                text.append ("&#").append (digits, end).append (";");
            }
        }
    }

    /** Appends ' name="'; the value and the closing quote follow. */
    void openAttribute (std::string& text, const juce::String& name)
    {
        text.append (" ").append (name.toRawUTF8()).append ("=\"");
    }

    /** The root element's tag of a block, or nothing when the block is not
        good. The framing is that of juce::AudioProcessor::copyXmlToBinary; the
        text is read by a reader that is safe on any bytes, which hands each
        attribute of the root to keepValue. */
    std::optional<std::string> parseBlock (const void* data, int sizeInBytes, const StateXmlReader::ValueKeeper& keepValue)
    {
        if (data == nullptr || sizeInBytes <= headerSize || juce::ByteOrder::littleEndianInt (data) != magic)
            return {};

        const auto length = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, byteCountOffset));

        if (length <= 0)
            return {};

        const auto* text = static_cast<const char*> (data) + headerSize;
        return StateXmlReader::readRoot (std::string_view (text, (size_t) juce::jmin (sizeInBytes - headerSize, length)), keepValue);
    }

    /** Whether two names are the same when the ASCII letters A-Z and a-z are
        taken for each other, and nothing else is: the same in every locale,
        unlike juce::String::equalsIgnoreCase, which follows the C library's
        case rules (under Turkish ones the capital of i is not I). */
    bool sameNameIgnoringAsciiCase (std::string_view a, std::string_view b)
    {
        auto lower = [] (char c) { return c >= 'A' && c <= 'Z' ? (char) (c - 'A' + 'a') : c; };

        return a.size() == b.size() && std::equal (a.begin(), a.end(), b.begin(),
                                                   [&] (char x, char y) { return lower (x) == lower (y); });
    }

    /** The texts of the first attribute of each known name in a root element. */
    struct KnownAttributes
    {
        static_assert (myPrograms::numPrograms == 10 && numParameters == 10, "the names hold single digits");

        std::optional<std::string> names[myPrograms::numPrograms];
        std::optional<std::string> values[myPrograms::numPrograms][numParameters];

        /** Where the value of an attribute of this name goes: a name or a
            value attribute (case as sameNameIgnoringAsciiCase takes it), the
            first of each name only; nullptr for every other attribute. */
        std::string* find (std::string_view name)
        {
            auto digit = [&name] (size_t i) { return name[i] >= '0' && name[i] <= '9' ? name[i] - '0' : -1; };
            auto isPrefixAndDigits = [&name] (std::string_view prefix, size_t digits)
            {
                return name.size() == prefix.size() + digits && sameNameIgnoringAsciiCase (name.substr (0, prefix.size()), prefix);
            };

            const auto n = namePrefix.size();
            const auto v = valuePrefix.size();
            std::optional<std::string>* slot = nullptr;

            if (isPrefixAndDigits (namePrefix, 1) && digit (n) >= 0)
                slot = &names[digit (n)];
            else if (isPrefixAndDigits (valuePrefix, 2) && digit (v) >= 0 && digit (v + 1) >= 0)
                slot = &values[digit (v)][digit (v + 1)];

            if (slot == nullptr || slot->has_value())
                return nullptr;

            return &slot->emplace();
        }
    };

    juce::String fromUtf8 (const std::string& text)
    {
        return juce::String::fromUTF8 (text.data(), (int) text.size());
    }
}

//==============================================================================
void Snapshot::take (const myPrograms& bank, const std::atomic<float> (&liveValues)[numParameters],
                     int currentProgram) noexcept
{
    for (int p = 0; p < myPrograms::numPrograms; ++p)
    {
        names[p] = bank.getProgramName (p);

        for (int j = 0; j < numParameters; ++j)
            values[p][j] = p == currentProgram ? liveValues[j].load (std::memory_order_relaxed)
                                               : bank.getValue (p, j);
    }
}

void Contents::swapInto (myPrograms& bank) noexcept
{
    for (int p = 0; p < myPrograms::numPrograms; ++p)
    {
        if (names[p].has_value())
            bank.swapProgramName (p, *names[p]);

        for (int j = 0; j < numParameters; ++j)
            if (values[p][j].has_value())
                bank.setValue (p, j, *values[p][j]);
    }
}

//==============================================================================
std::string createText (const Snapshot& snapshot)
{
    std::string text ("<");
    text += rootTag;

    for (int p = 0; p < myPrograms::numPrograms; ++p)
    {
        openAttribute (text, nameAttribute (p));
        appendEscaped (text, snapshot.names[p]);
        text += '"';

        for (int j = 0; j < numParameters; ++j)
        {
            openAttribute (text, valueAttribute (p, j));
            text.append (formatNineDigitsInCLocale ((double) snapshot.values[p][j]).toRawUTF8());
            text += '"';
        }
    }

    text += "/>";
    return text;
}

void write (const Snapshot& snapshot, juce::MemoryBlock& destData)
{
    // The text holds ASCII only, so its length in characters is its length in bytes.
    const auto text = createText (snapshot);
    const auto length = (juce::uint32) text.size();

    destData.setSize (0);
    destData.ensureSize (length + headerSize + trailerSize);

    juce::MemoryOutputStream out (destData, false);
    out.writeInt ((int) magic);
    out.writeInt ((int) length);
    out.write (text.data(), text.size());
    out.writeByte (0);
    out.writeByte (0); // spare byte
}

std::optional<Contents> read (const void* data, int sizeInBytes)
{
    KnownAttributes known;
    const auto tag = parseBlock (data, sizeInBytes, [&known] (std::string_view name) { return known.find (name); });

    if (! tag.has_value() || ! sameNameIgnoringAsciiCase (*tag, rootTag))
        return {};

    Contents contents;

    for (int p = 0; p < myPrograms::numPrograms; ++p)
    {
        if (known.names[p].has_value())
            contents.names[p] = fromUtf8 (*known.names[p]);

        for (int j = 0; j < numParameters; ++j)
            if (known.values[p][j].has_value())
                contents.values[p][j] = (float) readStateNumber (fromUtf8 (*known.values[p][j]));
    }

    return contents;
}
}
