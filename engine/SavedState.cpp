#include "SavedState.h"
#include "ParameterText.h"
#include "StateXmlReader.h"

#include <charconv>

namespace SavedState
{
namespace
{
    const char* const rootTag = "MYPLUGINSETTINGS";

    juce::String nameAttribute (int program)             { return "pname" + juce::String (program); }
    juce::String valueAttribute (int program, int index) { return "pg_floats" + juce::String (program) + juce::String (index); }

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

    /** The root element of a block, or nothing when the block is not good.
        The framing is that of juce::AudioProcessor::copyXmlToBinary; the text
        is read by a reader that is safe on any bytes. */
    std::optional<StateXmlReader::Element> parseBlock (const void* data, int sizeInBytes)
    {
        if (data == nullptr || sizeInBytes < 9 || juce::ByteOrder::littleEndianInt (data) != magic)
            return {};

        const auto length = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));

        if (length <= 0)
            return {};

        const auto* text = static_cast<const char*> (data) + 8;
        return StateXmlReader::readRoot (std::string_view (text, (size_t) juce::jmin (sizeInBytes - 8, length)));
    }

    /** The value of the first attribute of that name, names compared ignoring case. */
    const juce::String* findAttribute (const StateXmlReader::Element& element, const juce::String& name)
    {
        for (const auto& attribute : element.attributes)
            if (attribute.name.equalsIgnoreCase (name))
                return &attribute.value;

        return nullptr;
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
    destData.ensureSize (length + 10);

    juce::MemoryOutputStream out (destData, false);
    out.writeInt ((int) magic);
    out.writeInt ((int) length);
    out.write (text.data(), text.size());
    out.writeByte (0);
    out.writeByte (0); // spare byte
}

std::optional<Contents> read (const void* data, int sizeInBytes)
{
    const auto element = parseBlock (data, sizeInBytes);

    if (! element.has_value() || ! element->tag.equalsIgnoreCase (rootTag))
        return {};

    Contents contents;

    for (int p = 0; p < myPrograms::numPrograms; ++p)
    {
        if (auto* name = findAttribute (*element, nameAttribute (p)))
            contents.names[p] = *name;

        for (int j = 0; j < numParameters; ++j)
            if (auto* value = findAttribute (*element, valueAttribute (p, j)))
                contents.values[p][j] = (float) readStateNumber (*value);
    }

    return contents;
}
}
