#include "SavedState.h"
#include "ParameterText.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstring>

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

    /** True when the text, after what may precede its root element (white space,
        declaration, comments, document type), holds the root's whole start tag.
        JUCE's parser returns the element read so far when the text ends inside
        the start tag, so a block cut between two attributes would otherwise load. */
    bool hasCompleteStartTag (const juce::String& text)
    {
        auto t = text.getCharPointer();

        auto skipPast = [&t] (const char* end)
        {
            const int index = t.indexOf (juce::CharPointer_ASCII (end));

            if (index < 0)
                return false;

            t += index + (int) std::strlen (end);
            return true;
        };

        for (;;)
        {
            t.incrementToEndOfWhitespace();

            if (t.compareUpTo (juce::CharPointer_ASCII ("<?"), 2) == 0)
            {
                if (! skipPast ("?>"))
                    return false;
            }
            else if (t.compareUpTo (juce::CharPointer_ASCII ("<!--"), 4) == 0)
            {
                if (! skipPast ("-->"))
                    return false;
            }
            else if (t.compareUpTo (juce::CharPointer_ASCII ("<!"), 2) == 0)
            {
                // A document type, possibly with nested declarations.
                ++t;

                for (int depth = 1; depth > 0;)
                {
                    const auto c = t.getAndAdvance();

                    if (c == 0)
                        return false;

                    depth += c == '<' ? 1 : (c == '>' ? -1 : 0);
                }
            }
            else
            {
                break;
            }
        }

        if (*t != '<')
            return false;

        juce::juce_wchar quote = 0;

        for (++t; ! t.isEmpty(); ++t)
        {
            const auto c = *t;

            if (quote != 0)
            {
                if (c == quote)
                    quote = 0;
            }
            else if (c == '"' || c == '\'')
            {
                quote = c;
            }
            else if (c == '>')
            {
                return true;
            }
        }

        return false;
    }

    /** The root element of a block, or nothing when the block is not good. */
    std::unique_ptr<juce::XmlElement> parseBlock (const void* data, int sizeInBytes)
    {
        auto element = juce::AudioProcessor::getXmlFromBinary (data, sizeInBytes);

        if (element == nullptr)
            return {};

        // Same framing as getXmlFromBinary, which has just accepted it.
        const auto length = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
        const auto text = juce::String::fromUTF8 (static_cast<const char*> (data) + 8, juce::jmin (sizeInBytes - 8, length));

        if (! hasCompleteStartTag (text))
            return {};

        return element;
    }

    /** The value of the first attribute of that name, names compared ignoring case. */
    const juce::String* findAttribute (const juce::XmlElement& element, const juce::String& name)
    {
        for (int i = 0; i < element.getNumAttributes(); ++i)
            if (element.getAttributeName (i).equalsIgnoreCase (name))
                return &element.getAttributeValue (i);

        return nullptr;
    }
}

juce::String escape (const juce::String& value)
{
    juce::String result;

    for (auto t = value.getCharPointer(); ! t.isEmpty();)
    {
        const auto c = t.getAndAdvance();

        if (isWrittenUnchanged (c))  result += juce::String::charToString (c);
        else if (c == '&')           result += "&amp;";
        else if (c == '"')           result += "&quot;";
        else if (c == '<')           result += "&lt;";
        else if (c == '>')           result += "&gt;";
        else                         result += "&#" + juce::String ((int) c) + ";";
    }

    return result;
}

juce::String createText (const myPrograms& bank, const std::atomic<float> (&liveValues)[numParameters], int currentProgram)
{
    juce::String text ("<");
    text << rootTag;

    for (int p = 0; p < myPrograms::numPrograms; ++p)
    {
        text << " " << nameAttribute (p) << "=\"" << escape (bank.getProgramName (p)) << "\"";

        for (int j = 0; j < myPrograms::numValues; ++j)
        {
            const float value = p == currentProgram ? liveValues[j].load (std::memory_order_relaxed)
                                                    : bank.getValue (p, j);
            text << " " << valueAttribute (p, j) << "=\"" << formatNineDigits ((double) value) << "\"";
        }
    }

    text << "/>";
    return text;
}

void write (const myPrograms& bank, const std::atomic<float> (&liveValues)[numParameters], int currentProgram,
            juce::MemoryBlock& destData)
{
    // The text holds ASCII only, so its length in characters is its length in bytes.
    const auto text = createText (bank, liveValues, currentProgram).toStdString();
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

bool read (const void* data, int sizeInBytes, myPrograms& bank)
{
    const auto element = parseBlock (data, sizeInBytes);

    if (element == nullptr || ! element->getTagName().equalsIgnoreCase (rootTag))
        return false;

    for (int p = 0; p < myPrograms::numPrograms; ++p)
    {
        if (auto* name = findAttribute (*element, nameAttribute (p)))
            bank.setProgramName (p, *name);

        for (int j = 0; j < myPrograms::numValues; ++j)
            if (auto* value = findAttribute (*element, valueAttribute (p, j)))
                bank.setValue (p, j, (float) value->getDoubleValue());
    }

    return true;
}
}
