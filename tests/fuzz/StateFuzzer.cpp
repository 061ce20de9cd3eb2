// libFuzzer target: setStateInformation with arbitrary bytes.
//
// Each input is tried twice: as a whole block exactly as a host would hand it
// over, and as the XML text of a block (wrapped here in a correct header), so
// that the fuzzer reaches the XML reading quickly.
//
// Checks, besides "no crash", "no hang" and the sanitizers' own:
//  - a block that is not good (framing as JUCE's getXmlFromBinary, rebuilt
//    here, then StateXmlReader: not valid UTF-8, not well-formed up to the end
//    of the root element, see StateXmlReader.h) or whose root tag is not
//    MYPLUGINSETTINGS (ignoring the case of ASCII letters), changes nothing at
//    all: the state written before and after, the live values, the current
//    program, the bank, the names, and the engine settings derived from the
//    values;
//  - a block that is accepted loads, for every program p and value j, the
//    first attribute named pname<p> / pg_floats<p><j> (names compared ignoring
//    the case of ASCII letters) and keeps what was there when the attribute is
//    missing; the live values are then those of the current program, which
//    itself does not change, and the engine follows the new values; each value
//    reads as the number JUCE's reader makes of it, wherever JUCE's reader does
//    not overflow;
//  - the state written after an accepted block reads back, in a new
//    processor, to exactly the same block.
//
// With the environment variable OMBRELANE_WRITE_SEEDS set to a folder, the
// target writes a small seed corpus there and exits.

#include "OmbrelaneAudioProcessor.h"
#include "StateBlocks.h"
#include "StateXmlReader.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace
{
    constexpr int numParams = 10;
    constexpr int numPrograms = 10;
    constexpr int primedProgram = 3;
    const char* const rootTag = "MYPLUGINSETTINGS";

    [[noreturn]] void fail (const char* what, int p = -1, int j = -1)
    {
        std::fprintf (stderr, "\n*** state fuzzer: %s (program %d, value %d)\n", what, p, j);
        std::fflush (stderr);
        std::abort();
    }

    bool sameBits (float a, float b) noexcept
    {
        return std::memcmp (&a, &b, sizeof (float)) == 0;
    }

    /** Same value, NaN matching any NaN (the reader may not keep a NaN's payload). */
    bool sameValue (float a, float b) noexcept
    {
        return sameBits (a, b) || (std::isnan (a) && std::isnan (b));
    }

    /** Everything that a state read may change, plus what it must never change. */
    struct Snapshot
    {
        explicit Snapshot (OmbrelaneAudioProcessor& p)
        {
            p.getStateInformation (state);
            current = p.currentProgram.load();

            for (int j = 0; j < numParams; ++j)
                live[j] = p.paramValues[j].load();

            for (int prog = 0; prog < numPrograms; ++prog)
            {
                names[prog] = p.programs->getProgramName (prog);

                for (int j = 0; j < numParams; ++j)
                    bank[prog][j] = p.programs->getValue (prog, j);
            }

            for (int s = 0; s < dynamicsBlock2::numSettings; ++s)
            {
                compressorSettings[s] = p.compressor->getSetting (s);
                meterSettings[s] = p.meterCompressor->getSetting (s);
            }

            lowBandMix = p.lowBandMix.read();
            makeUpBoost = p.makeUpBoost.read();
        }

        juce::MemoryBlock state;
        int current = 0;
        float live[numParams];
        juce::String names[numPrograms];
        float bank[numPrograms][numParams];
        float compressorSettings[dynamicsBlock2::numSettings];
        float meterSettings[dynamicsBlock2::numSettings];
        float lowBandMix = 0, makeUpBoost = 0;
    };

    void expectUnchanged (const Snapshot& a, const Snapshot& b)
    {
        if (a.state != b.state)               fail ("a rejected block changed the written state");
        if (a.current != b.current)           fail ("a rejected block changed the current program");

        for (int j = 0; j < numParams; ++j)
            if (! sameBits (a.live[j], b.live[j]))
                fail ("a rejected block changed a live value", -1, j);

        for (int prog = 0; prog < numPrograms; ++prog)
        {
            if (a.names[prog] != b.names[prog])
                fail ("a rejected block changed a program name", prog);

            for (int j = 0; j < numParams; ++j)
                if (! sameBits (a.bank[prog][j], b.bank[prog][j]))
                    fail ("a rejected block changed a bank value", prog, j);
        }

        for (int s = 0; s < dynamicsBlock2::numSettings; ++s)
            if (! sameBits (a.compressorSettings[s], b.compressorSettings[s])
                || ! sameBits (a.meterSettings[s], b.meterSettings[s]))
                fail ("a rejected block changed a compressor setting", -1, s);

        if (! sameBits (a.lowBandMix, b.lowBandMix) || ! sameBits (a.makeUpBoost, b.makeUpBoost))
            fail ("a rejected block changed the low-band amount or the output boost");
    }

    /** The root element as the reader reads it, every attribute kept in its order. */
    struct Element
    {
        std::string tag;
        std::deque<std::pair<std::string, std::string>> attributes; // stays in place as it grows
    };

    /** Equal when A-Z and a-z are taken for each other (and nothing else), whatever the locale. */
    bool equalsIgnoringAsciiCase (const std::string& a, const std::string& b)
    {
        auto isLetter = [] (char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };

        if (a.size() != b.size())
            return false;

        for (size_t i = 0; i < a.size(); ++i)
            if (a[i] != b[i] && ! (isLetter (a[i]) && (a[i] ^ 0x20) == b[i]))
                return false;

        return true;
    }

    /** The first attribute of that name, names compared ignoring the case of ASCII letters. */
    std::optional<juce::String> findAttribute (const Element& element, const juce::String& name)
    {
        for (const auto& [attributeName, value] : element.attributes)
            if (equalsIgnoringAsciiCase (attributeName, name.toStdString()))
                return juce::String::fromUTF8 (value.data(), (int) value.size());

        return {};
    }

    bool sameNumber (double a, double b) noexcept
    {
        return std::memcmp (&a, &b, sizeof (double)) == 0 || (std::isnan (a) && std::isnan (b));
    }

    /** A value text that JUCE's number reader reads without overflowing: short
        (so its count of digits cannot go wrong) and with an exponent of at
        most nine digits after its leading zeros. */
    bool juceReadsWithoutOverflow (const juce::String& text)
    {
        const auto utf8 = text.toStdString();

        if (utf8.size() > 40)
            return false;

        for (size_t i = 0; i < utf8.size(); ++i)
        {
            if (utf8[i] != 'e' && utf8[i] != 'E')
                continue;

            size_t j = i + 1;

            if (j < utf8.size() && (utf8[j] == '-' || utf8[j] == '+'))
                ++j;

            while (j < utf8.size() && utf8[j] == '0')
                ++j;

            size_t digits = 0;

            while (j + digits < utf8.size() && std::isdigit ((unsigned char) utf8[j + digits]))
                ++digits;

            if (digits > 9)
                return false;
        }

        return true;
    }

    void expectLoaded (const Snapshot& before, const Snapshot& after, const Element& element)
    {
        if (after.current != before.current)
            fail ("an accepted block changed the current program");

        for (int prog = 0; prog < numPrograms; ++prog)
        {
            const auto name = findAttribute (element, "pname" + juce::String (prog));
            const auto expectedName = name.value_or (before.names[prog]);

            if (after.names[prog] != expectedName)
                fail ("an accepted block loaded the wrong program name", prog);

            for (int j = 0; j < numParams; ++j)
            {
                const auto text = findAttribute (element, "pg_floats" + juce::String (prog) + juce::String (j));
                if (text.has_value() && juceReadsWithoutOverflow (*text)
                    && ! sameNumber (readStateNumber (*text), text->getDoubleValue()))
                    fail ("a value text reads as another number than JUCE reads it", prog, j);

                const float expected = text.has_value() ? (float) readStateNumber (*text) : before.bank[prog][j];

                if (! sameValue (after.bank[prog][j], expected))
                    fail ("an accepted block loaded the wrong bank value", prog, j);
            }
        }

        for (int j = 0; j < numParams; ++j)
            if (! sameBits (after.live[j], after.bank[after.current][j]))
                fail ("after an accepted block the live values are not the current program's", after.current, j);

        // The engine follows the values it can use; a value that is not finite leaves its setting alone.
        const int engineSetting[] = { dynamicsBlock2::ratioSetting, -1, -1, dynamicsBlock2::attackSetting, dynamicsBlock2::releaseSetting };

        for (int j : { 0, 3, 4 })
        {
            const float expected = std::isfinite (after.live[j]) ? after.live[j] : before.compressorSettings[engineSetting[j]];

            if (! sameBits (after.compressorSettings[engineSetting[j]], expected)
                || ! sameBits (after.meterSettings[engineSetting[j]], expected))
                fail ("after an accepted block the compressor settings do not follow the values", -1, j);
        }
    }

    /** A processor that is not in its factory state, so that "nothing changed" means something. */
    void prime (OmbrelaneAudioProcessor& p)
    {
        p.setCurrentProgram (primedProgram);
        p.setParameter (0, 0.9f);
        p.setParameter (1, 0.3f);
        p.setParameter (2, 0.25f);
        p.setParameter (4, 0.8f);
        p.setParameter (7, -1.5f);
        p.changeProgramName (primedProgram, "primed & \"ready\"");
        p.changeProgramName (8, juce::String::fromUTF8 ("caf\xc3\xa9"));

        const int before = p.currentProgram.load();
        p.setCurrentProgram (1);
        p.setParameter (5, 0.0f);
        p.setCurrentProgram (before);
    }

    /** The root element of a block as the plug-in is to read it: the framing
        of juce::AudioProcessor::getXmlFromBinary (size, magic, signed length,
        the first min(length, size - 8) bytes) rebuilt here, then our reader. */
    std::optional<Element> rootFromBlock (const void* data, int size)
    {
        if (size <= 8 || juce::ByteOrder::littleEndianInt (data) != 0x21324356)
            return {};

        const auto length = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));

        if (length <= 0)
            return {};

        Element element;
        const auto tag = StateXmlReader::readRoot (std::string_view (static_cast<const char*> (data) + 8,
                                                                     (size_t) std::min (size - 8, length)),
                                                   [&element] (std::string_view name)
                                                   {
                                                       return &element.attributes.emplace_back (std::string (name), std::string()).second;
                                                   });
        if (! tag.has_value())
            return {};

        element.tag = *tag;
        return element;
    }

    /** The written block and the one written after reading it back are the
        same, except that a value written "-0" comes back as "0": JUCE's number
        reader, whose results the plug-in keeps, reads "-0" as +0. */
    bool readsBackTheSame (const juce::MemoryBlock& written, const juce::MemoryBlock& rewritten)
    {
        if (written == rewritten)
            return true;

        const auto text = [] (const juce::MemoryBlock& block)
        {
            return juce::String::fromUTF8 ((const char*) block.getData() + 8, (int) block.getSize() - 10);
        };

        return text (written).replace ("=\"-0\"", "=\"0\"") == text (rewritten);
    }

    void checkOne (const void* data, int size)
    {
        // Priming is deterministic: its snapshot is taken once.
        static const Snapshot before = []
        {
            OmbrelaneAudioProcessor primed;
            prime (primed);
            return Snapshot (primed);
        }();

        OmbrelaneAudioProcessor processor;
        prime (processor);

        const auto element = rootFromBlock (data, size);
        const bool accepted = element.has_value() && equalsIgnoringAsciiCase (element->tag, rootTag);

        processor.setStateInformation (data, size);
        const Snapshot after (processor);

        if (! accepted)
        {
            expectUnchanged (before, after);
            return;
        }

        expectLoaded (before, after, *element);

        // What is written now reads back to the same block.
        OmbrelaneAudioProcessor reader;
        reader.setCurrentProgram (after.current);
        reader.setStateInformation (after.state.getData(), (int) after.state.getSize());
        juce::MemoryBlock rewritten;
        reader.getStateInformation (rewritten);

        if (! readsBackTheSame (after.state, rewritten))
        {
            std::fprintf (stderr, "written:   %.*s\nrewritten: %.*s\n",
                          (int) after.state.getSize() - 10, (const char*) after.state.getData() + 8,
                          (int) rewritten.getSize() - 10, (const char*) rewritten.getData() + 8);
            fail ("a written state does not read back to the same block");
        }
    }

    juce::MemoryBlock wrap (const void* text, size_t length)
    {
        juce::MemoryBlock block;
        juce::MemoryOutputStream out (block, false);
        out.writeInt (0x21324356);
        out.writeInt ((int) length);
        out.write (text, length);
        out.writeByte (0);
        out.writeByte (0);
        return block;
    }

    juce::MemoryBlock wrap (const std::string& text)  { return wrap (text.data(), text.size()); }

    void writeSeed (const juce::File& folder, const char* name, const juce::MemoryBlock& block)
    {
        if (! folder.getChildFile (name).replaceWithData (block.getData(), block.getSize()))
            fail ("could not write a seed");
    }

    void writeSeeds (const juce::File& folder)
    {
        folder.createDirectory();

        juce::MemoryBlock factory;
        OmbrelaneAudioProcessor().getStateInformation (factory);
        writeSeed (folder, "factory.bin", factory);

        OmbrelaneAudioProcessor primed;
        prime (primed);
        juce::MemoryBlock primedState;
        primed.getStateInformation (primedState);
        writeSeed (folder, "primed.bin", primedState);

        // Cut inside the element.
        writeSeed (folder, "truncated.bin", juce::MemoryBlock (factory.getData(), factory.getSize() / 2));

        // The root tag in lower case: accepted.
        auto text = std::string ((const char*) factory.getData() + 8, factory.getSize() - 10);
        auto lower = text;
        lower.replace (1, std::strlen (rootTag), "mypluginsettings");
        writeSeed (folder, "lowercase-tag.bin", wrap (lower));

        // Another root tag: rejected.
        auto other = text;
        other.replace (1, std::strlen (rootTag), "OTHERSETTINGS");
        writeSeed (folder, "other-tag.bin", wrap (other));

        writeSeed (folder, "empty-element.bin", wrap (std::string ("<MYPLUGINSETTINGS/>")));
        writeSeed (folder, "odd-values.bin",
                   wrap (std::string ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<mypluginsettings pname0=\"a&amp;b&#233;\" "
                                      "PG_FLOATS00=\"nan\" pg_floats01=\"1.5e3junk\" pg_floats01=\"0.25\" pg_floats02=\"-INF\" "
                                      "pg_floats39=\"letters\" pname9=\"&#x1F600;\"><child/>text</mypluginsettings>")));

        // Letters outside ASCII whose capital or small letter is an ASCII one
        // (long s, dotless i) do not make a known tag or name.
        writeSeed (folder, "non-ascii-case.bin",
                   wrap (std::string ("<MYPLUGINSETTINGS pg_float\xc5\xbf" "00=\"0.7\" PG_FLOATS01=\"0.3\" pname0=\"x\"/>")));
        writeSeed (folder, "dotless-i-tag.bin", wrap (std::string ("<MYPLUG\xc4\xb1NSETT\xc4\xb1NGS pname0=\"x\"/>")));

        // Texts that end inside a hexadecimal character reference or inside a
        // UTF-8 sequence: JUCE's reader steps past such an end.
        writeSeed (folder, "cut-reference.bin", wrap (std::string ("<MYPLUGINSETTINGS pname0=\"&#x1F6")));
        writeSeed (folder, "cut-utf8.bin", wrap (std::string ("<MYPLUGINSETTINGS pname0=\"\xf0\x9f")));
        writeSeed (folder, "bad-utf8.bin", wrap (std::string ("<MYPLUGINSETTINGS pname0=\"\xff\xfe\" pname1=\"\xc3\"/>")));

        const auto hang = stateblocks::textThatHungJucesParser();
        writeSeed (folder, "hang.bin", wrap (hang.getData(), hang.getSize()));

        std::string nested ("<MYPLUGINSETTINGS pname0=\"deep\">");

        for (int i = 0; i < 1000; ++i)
            nested += "<a b='1'>";

        for (int i = 0; i < 1000; ++i)
            nested += "</a>";

        writeSeed (folder, "deep.bin", wrap (nested + "</MYPLUGINSETTINGS>"));
        writeSeed (folder, "huge-exponent.bin",
                   wrap (std::string ("<MYPLUGINSETTINGS pg_floats00=\"1e99999999999\" pg_floats01=\"-1e-99999999999\" "
                                      "pg_floats02=\"123456789012345678901234567890\" pg_floats03=\"0.5e+0000000000000001\"/>")));
        writeSeed (folder, "prolog-and-content.bin",
                   wrap (std::string ("<?xml version=\"1.0\"?><!DOCTYPE MYPLUGINSETTINGS [<!ENTITY e 'x]>'><!-- ]> -->]>"
                                      "<!-- c --><MYPLUGINSETTINGS\r\n pname2 = 'a&apos;b&#x41;' >t<c d=\"&lt;\"/>"
                                      "<![CDATA[</x>]]><?p ?></MYPLUGINSETTINGS><!-- after -->")));
        writeSeed (folder, "mismatched-end.bin",
                   wrap (std::string ("<MYPLUGINSETTINGS pname0=\"x\"><a></b></MYPLUGINSETTINGS>")));

        auto badMagic = factory;
        static_cast<char*> (badMagic.getData())[0] ^= 1;
        writeSeed (folder, "bad-magic.bin", badMagic);

        // Bare texts, for the wrapped half of each run.
        const std::string shortText ("<MYPLUGINSETTINGS pname5=\"x\" pg_floats55=\"0.75\"/>");
        writeSeed (folder, "factory-text.xml", juce::MemoryBlock (text.data(), text.size()));
        writeSeed (folder, "short-text.xml", juce::MemoryBlock (shortText.data(), shortText.size()));
    }
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    if (const char* folder = std::getenv ("OMBRELANE_WRITE_SEEDS"))
    {
        writeSeeds (juce::File (juce::String::fromUTF8 (folder)));
        std::exit (0);
    }

    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > (1u << 20))
        return 0;

    checkOne (data, (int) size);

    const auto block = wrap (data, size);
    checkOne (block.getData(), (int) block.getSize());
    return 0;
}
