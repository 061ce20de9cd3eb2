/*
 * Checks how the processor writes and reads its saved state. A block is an 8-byte header, an XML
 * element text with a name and ten values for each of ten programs, and two trailing bytes. Blocks
 * come from stateOf and frame and go back in through setStateInformation; the helpers here cut,
 * retag or extend them to reach each reading rule. Snapshot records everything a read may change,
 * so a test can show that a rejected block leaves the processor bit for bit as it was.
 * ChangeCounter shows that an accepted read posts one change and a rejected one posts none.
 */
#include <gtest/gtest.h>

#include "ChangeCounter.h"
#include "OmbrelaneAudioProcessor.h"
#include "StateBlocks.h"

#include <cmath>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

using namespace stateblocks;

namespace
{
    // Skips the 8-byte header and drops the two trailing bytes, so a 2160-byte factory block gives
    // 2150 bytes of text.
    juce::String textOf (const Bytes& block)
    {
        return juce::String::fromUTF8 (reinterpret_cast<const char*> (block.data()) + 8, (int) block.size() - 10);
    }

    // Hands over only the first numBytes, so a test can cut a block short while its length field
    // still claims the whole text.
    void load (OmbrelaneAudioProcessor& p, const Bytes& block, size_t numBytes)
    {
        p.setStateInformation (block.data(), (int) numBytes);
    }

    void load (OmbrelaneAudioProcessor& p, const Bytes& block)
    {
        load (p, block, block.size());
    }

    // Compares bit patterns, so a NaN matches a NaN with the same bits but 0 and -0 differ; it is
    // used wherever the exact stored float matters.
    bool sameFloat (float a, float b)
    {
        return std::memcmp (&a, &b, sizeof (float)) == 0;
    }

    /** Equal as numbers (0 and -0 alike), or both NaN. */
    bool sameValue (float a, float b)
    {
        return a == b || (std::isnan (a) && std::isnan (b));
    }

    /** Everything a state read may change: names, bank, live values, current program. */
    struct Snapshot
    {
        juce::StringArray names;
        // bank holds the 100 program values in program order, ten per program; live holds the ten
        // parameter values.
        std::vector<float> bank, live;
        int current;

        // For each of the ten programs this records its name, the live parameter of the same index
        // and the program's ten bank values, in that order, so two snapshots line up entry by
        // entry.
        explicit Snapshot (OmbrelaneAudioProcessor& p) : current (p.currentProgram.load())
        {
            for (int i = 0; i < 10; ++i)
            {
                names.add (p.getProgramName (i));
                live.push_back (p.paramValues[i].load());

                for (int j = 0; j < 10; ++j)
                    bank.push_back (p.programs->getValue (i, j));
            }
        }

        bool operator== (const Snapshot& other) const
        {
            // Each value is compared through sameFloat, so a read that turns a value into NaN or
            // flips the sign of zero counts as a change; the four-iterator std::equal also fails
            // on different lengths.
            auto sameFloats = [] (const std::vector<float>& a, const std::vector<float>& b)
            {
                return std::equal (a.begin(), a.end(), b.begin(), b.end(), sameFloat);
            };

            return names == other.names && sameFloats (bank, other.bank) && sameFloats (live, other.live)
                    && current == other.current;
        }
    };

    /** A processor whose bank and live values all differ from the factory ones. */
    void makeDistinct (OmbrelaneAudioProcessor& p)
    {
        for (int i = 0; i < 10; ++i)
        {
            // The names "before 0" to "before 9" differ from the factory names "user1" to
            // "user10".
            p.changeProgramName (i, "before " + juce::String (i));

            for (int j = 0; j < 10; ++j)
                p.programs->setValue (i, j, 0.01f * (float) (i * 10 + j));
        }

        // This makes the current program 2 rather than the factory 0, so tests can tell which
        // program a read takes its live values from.
        p.setCurrentProgram (2);
    }

    /** The text frame() puts in a block, followed by raw bytes that are not valid UTF-8. */
    Bytes operator+ (Bytes block, const Bytes& tail)
    {
        // Drops the two trailing bytes and appends the tail after the text. It then rewrites the
        // little-endian length at offset 4 to cover text plus tail and puts back two zero bytes.
        // Example: a 10-byte frame({}) plus a 3-byte tail gives 13 bytes with a length of 3.
        block.resize (block.size() - 2);
        block.insert (block.end(), tail.begin(), tail.end());
        putLittleEndian (block, 4, (juce::uint32) (block.size() - 8));
        block.insert (block.end(), 2, 0);
        return block;
    }

    /** A block of a text on which JUCE's XML parser never returned. */
    Bytes hangingBlock()
    {
        // The text arrives as raw bytes and is appended unchanged, without being re-encoded
        // through juce::String.
        const auto text = textThatHungJucesParser();
        const auto* bytes = static_cast<const unsigned char*> (text.getData());
        return frame ({}) + Bytes (bytes, bytes + text.getSize());
    }

    float storedValue (const char* valueText)
    {
        OmbrelaneAudioProcessor p;
        // Only value 0 of program 0 is given. The reader's current program is 0, so its live
        // parameter 0 must come out equal to the stored value.
        load (p, frame (juce::String ("<MYPLUGINSETTINGS pg_floats00=\"") + valueText + "\"/>"));
        EXPECT_TRUE (sameFloat (p.programs->getValue (0, 0), p.getParameter (0)));
        return p.programs->getValue (0, 0);
    }
}

TEST (SavedStateWriting, FactoryBankBlock)
{
    OmbrelaneAudioProcessor p;
    const auto block = stateOf (p);

    // 2160 bytes are the 8-byte header, 2150 bytes of text and the two trailing bytes.
    ASSERT_EQ (block.size(), 2160u);
    const Bytes header { 0x56, 0x43, 0x32, 0x21, 0x66, 0x08, 0x00, 0x00 };
    EXPECT_EQ (Bytes (block.begin(), block.begin() + 8), header);
    // The byte right after the text is zero, so the text is terminated.
    EXPECT_EQ (block[2158], 0);

    // These are the factory values of every program, written with up to nine significant digits so
    // that each float reads back exactly; 0.2f is written as 0.200000003.
    const char* values[] = { "0.200000003", "1", "0", "0.180000007", "0.550000012", "1", "0.5", "0.5", "0.5", "0.5" };
    juce::String expected ("<MYPLUGINSETTINGS");

    for (int program = 0; program < 10; ++program)
    {
        // Each program adds its name attribute, then its ten values, in program order; factory
        // names run from "user1" to "user10".
        expected << " pname" << program << "=\"user" << (program + 1) << "\"";

        for (int j = 0; j < 10; ++j)
            expected << " pg_floats" << program << j << "=\"" << values[j] << "\"";
    }

    expected << "/>";
    EXPECT_EQ (textOf (block), expected);
}

TEST (SavedStateWriting, CurrentProgramIsWrittenFromTheLiveValues)
{
    OmbrelaneAudioProcessor p;
    // Program 4 is current, so its values are written from the live parameters: value 3 comes out
    // as 0.25 while program 4 in the bank is untouched. Program 0 is not current and is written
    // from the bank.
    p.setCurrentProgram (4);
    p.paramValues[3].store (0.25f); // live value out of step with the bank
    p.programs->setValue (0, 3, 0.75f);

    const auto text = textOf (stateOf (p));
    EXPECT_TRUE (text.contains (" pg_floats43=\"0.25\""));
    EXPECT_TRUE (text.contains (" pg_floats03=\"0.75\""));
}

TEST (SavedStateWriting, WritingTwiceGivesTheSameBlock)
{
    OmbrelaneAudioProcessor p;
    p.changeProgramName (3, "Bass & Drums");
    p.setParameter (2, 0.3f);
    // Writing must leave nothing behind that a second write would see; the escaped name and the
    // moved parameter cover both the escaping and the live-value path.
    EXPECT_EQ (stateOf (p), stateOf (p));
}

TEST (SavedStateWriting, NamesAreEscapedAndReadBackUnchanged)
{
    // Each pair is a name and how it must appear in the text. &, ", < and > use named entities. ^,
    // ` and every character outside printable ASCII use decimal references, so character 233
    // becomes &#233;. Other printable ASCII, the apostrophe included, is written as it is, and the
    // empty name stays empty.
    const std::pair<juce::String, const char*> cases[] = {
        { "Bass & Drums",                          "Bass &amp; Drums" },
        { juce::String::charToString (0xe9),       "&#233;" },
        { "say \"hi\"",                            "say &quot;hi&quot;" },
        { "<tag>",                                 "&lt;tag&gt;" },
        { "a^b`c",                                 "a&#94;b&#96;c" },
        { "tab\there\r\nnext",                     "tab&#9;here&#13;&#10;next" },
        { "a b@!#$%'()*+,-./:;=?[\\]_{|}~Z9",      "a b@!#$%'()*+,-./:;=?[\\]_{|}~Z9" },
        { juce::String::charToString (0x7f),       "&#127;" },
        { juce::String::charToString (0x20ac),     "&#8364;" },
        { juce::String::charToString (0x1f600),    "&#128512;" },
        { "",                                      "" },
    };

    for (const auto& [name, written] : cases)
    {
        SCOPED_TRACE (written);
        // A fresh reader keeps its factory names, so reading back must set program 6's name from
        // the block.
        OmbrelaneAudioProcessor writer, reader;
        writer.changeProgramName (6, name);

        const auto block = stateOf (writer);
        const auto text = textOf (block);
        // The name must sit between pname6 and the first value of program 6, which pins the
        // attribute order as well.
        EXPECT_TRUE (text.contains (juce::String (" pname6=\"") + written + "\" pg_floats60=")) << text.substring (0, 80);
        // The byte count equals the character count only if every character is one byte, that is,
        // if the text is pure ASCII.
        EXPECT_EQ ((size_t) text.getNumBytesAsUTF8(), (size_t) text.length()); // ASCII only

        load (reader, block);
        EXPECT_EQ (reader.getProgramName (6), name);
    }
}

TEST (SavedStateWriting, EveryKindOfCharacterKeepsItsEscape)
{
    // Every class of printable ASCII, plus each character that is written with a named entity.
    juce::String name ("Az09 @!#$%'()*+,-./:;=?[\\]_{|}~&\"<>^`");

    // Control characters, 0x7f, the first non-ASCII code point, characters near the ends of the
    // 16-bit range and just past it, and the last code point, so escaping is checked at each range
    // edge.
    for (const juce::juce_wchar c : { 0x01, 0x09, 0x0a, 0x0d, 0x1f, 0x7f, 0x80, 0xe9, 0x20ac, 0xfffd, 0x10000, 0x1f600, 0x10ffff })
        name << juce::String::charToString (c);

    const char* const written = "Az09 @!#$%'()*+,-./:;=?[\\]_{|}~&amp;&quot;&lt;&gt;&#94;&#96;"
                                "&#1;&#9;&#10;&#13;&#31;&#127;&#128;&#233;&#8364;&#65533;&#65536;&#128512;&#1114111;";

    OmbrelaneAudioProcessor writer, reader;
    writer.changeProgramName (0, name);
    const auto block = stateOf (writer);
    // The name is the first attribute, so the text must start with it.
    EXPECT_TRUE (textOf (block).startsWith (juce::String ("<MYPLUGINSETTINGS pname0=\"") + written + "\" pg_floats00=\""))
        << textOf (block).substring (0, 200);

    load (reader, block);
    EXPECT_EQ (reader.getProgramName (0), name);
}

TEST (SavedStateWriting, MegabyteNameIsWrittenAndReadBackUnchanged)
{
    // The piece is ten characters long, including a newline and a four-byte UTF-8 character.
    // repeats is therefore 1048576 / 10 = 104857, and the name is just under 2^20 characters.
    const juce::String piece (juce::CharPointer_UTF8 ("Ab &\"<\xc3\xa9\n\xf0\x9f\x98\x80 "));
    const int repeats = (1 << 20) / piece.length();
    const auto name = juce::String::repeatedString (piece, repeats);

    OmbrelaneAudioProcessor writer, reader;
    writer.changeProgramName (9, name);
    const auto block = stateOf (writer);

    const auto written = juce::String::repeatedString ("Ab &amp;&quot;&lt;&#233;&#10;&#128512; ", repeats);
    // The long name must be followed directly by program 9's factory first value, so it neither
    // spills into nor shifts the next attribute.
    EXPECT_TRUE (textOf (block).contains (" pname9=\"" + written + "\" pg_floats90=\"0.200000003\""));

    load (reader, block);
    EXPECT_EQ (reader.getProgramName (9), name);
    // The neighbouring program 8 keeps its factory name.
    EXPECT_EQ (reader.getProgramName (8), "user9");
}

//==============================================================================
TEST (SavedStateReading, RoundTripRestoresTheBankAndTakesLiveValuesFromTheReadersProgram)
{
    OmbrelaneAudioProcessor writer;
    // Program 7 gets values outside any parameter range: negative, above 1, NaN, both infinities,
    // a tiny value and -0. They show that the text carries any float.
    const float unusual[] = { -0.5f, 1.7f, 1.0e10f, 0.1f, std::nanf (""), INFINITY, -INFINITY, 1.0e-30f, -0.0f, 0.3333333f };

    for (int i = 0; i < 10; ++i)
    {
        writer.changeProgramName (i, "program " + juce::String (i) + " & more");

        for (int j = 0; j < 10; ++j)
            writer.programs->setValue (i, j, i == 7 ? unusual[j] : 0.01f * (float) (i * 10 + j) + 0.001f);
    }

    writer.setCurrentProgram (5);
    writer.setParameter (1, 0.875f); // live and program 5
    const auto block = stateOf (writer);

    // The read is done once with the reader on factory program 0 and once on program 7, whose
    // values include NaN and infinities.
    for (int readersProgram : { 0, 7 })
    {
        SCOPED_TRACE (readersProgram);
        OmbrelaneAudioProcessor reader;

        if (readersProgram != 0)
            reader.setCurrentProgram (readersProgram);

        ChangeCounter changes (reader);
        load (reader, block);
        // An accepted read posts exactly one change.
        EXPECT_EQ (changes.count(), 1);

        // The text carries no current program, so the reader stays on its own program whatever the
        // writer's was.
        EXPECT_EQ (reader.currentProgram.load(), readersProgram);

        for (int i = 0; i < 10; ++i)
        {
            EXPECT_EQ (reader.getProgramName (i), writer.getProgramName (i));

            for (int j = 0; j < 10; ++j)
            {
                const float expected = writer.programs->getValue (i, j);
                const float actual = reader.programs->getValue (i, j);
                // sameValue lets -0 read back as 0 and lets a NaN read back as any NaN.
                EXPECT_TRUE (sameValue (actual, expected))
                    << "program " << i << " value " << j << ": " << actual << " vs " << expected;
            }
        }

        // Live values come from the reader's current program in the loaded bank, not from the
        // writer's live values.
        for (int j = 0; j < 10; ++j)
        {
            const float expected = reader.programs->getValue (readersProgram, j);
            const float live = reader.getParameter (j);
            EXPECT_TRUE (sameValue (live, expected)) << j;
        }
    }
}

TEST (SavedStateReading, BadBlocksChangeNothingAndPostNothing)
{
    // The source differs from p in program 0's name and in program 2's value 0, so a block that
    // was applied even in part would show.
    OmbrelaneAudioProcessor source;
    makeDistinct (source);
    source.changeProgramName (0, "from the block");
    source.setParameter (0, 0.99f);
    const auto good = stateOf (source);

    // Copies good and overwrites only the length field at offset 4.
    auto withLength = [&] (juce::uint32 length)
    {
        auto block = good;
        putLittleEndian (block, 4, length);
        return block;
    };

    // The first cases break the framing: no bytes, a header alone, another magic, a length of 0,
    // or a length with the top bit set. The rest are texts that are not one well-formed element
    // with the right tag, or that hold bad references or bad or cut UTF-8. Each must be rejected
    // as a whole.
    std::vector<std::pair<const char*, Bytes>> cases = {
        { "empty",              {} },
        { "header only",        Bytes (good.begin(), good.begin() + 8) },
        { "another magic",      frame (textOf (good), 0x21324357) },
        { "length field 0",     withLength (0) },
        { "top bit set",        withLength (0x80000000u | (juce::uint32) (good.size() - 10)) },
        { "another root tag",   frame ("<OTHERSETTINGS pname0=\"x\" pg_floats00=\"0.7\"/>") },
        { "not XML",            frame ("pname0=\"x\"") },
        { "unclosed child",     frame ("<MYPLUGINSETTINGS pname0=\"x\"><child>") },
        { "mismatched end tag", frame ("<MYPLUGINSETTINGS pname0=\"x\"><child></other></MYPLUGINSETTINGS>") },
        { "unknown reference",  frame ("<MYPLUGINSETTINGS pname0=\"&nbsp;\"/>") },
        { "cut reference",      frame ("<MYPLUGINSETTINGS pname0=\"&#x1F6") },
        { "invalid UTF-8",      frame (juce::String::fromUTF8 ("<MYPLUGINSETTINGS pname0=\"")) + Bytes { 0xff, 0xfe, '"', '/', '>' } },
        { "cut UTF-8",          frame (juce::String::fromUTF8 ("<MYPLUGINSETTINGS pname0=\"")) + Bytes { 0xf0, 0x9f } },
        { "text that hung JUCE's parser", hangingBlock() },
    };

    OmbrelaneAudioProcessor p;
    makeDistinct (p);
    ChangeCounter changes (p);
    const int posted = changes.count();
    // The snapshot is taken after the counter is attached and its count noted, so only posts
    // caused by the loads below count.
    const Snapshot before (p);

    for (const auto& [what, block] : cases)
    {
        SCOPED_TRACE (what);
        load (p, block);
        // Snapshot compares bitwise, so even a value rewritten as the same number in another bit
        // pattern fails.
        EXPECT_TRUE (Snapshot (p) == before);
        EXPECT_EQ (changes.count(), posted);
    }

    // The text cut anywhere inside the element, by the length field or by the block's size.
    const size_t textLength = good.size() - 10;

    // Each cut from 1 character to one short of the whole text is tried twice. The first load has
    // a smaller length field over the full bytes; the second hands over only 8 + cut bytes while
    // the field still claims everything. Both must be refused.
    for (size_t cut = 1; cut < textLength; ++cut)
    {
        load (p, withLength ((juce::uint32) cut));
        load (p, good, 8 + cut);

        // Stops at the first accepted cut, because every later load would start from changed
        // state.
        if (! (Snapshot (p) == before) || changes.count() != posted)
        {
            ADD_FAILURE() << "text cut after " << cut << " characters was read: ..."
                          << textOf (good).substring ((int) cut - 20, (int) cut);
            break;
        }
    }
}

TEST (SavedStateReading, AcceptedForms)
{
    // Each form must set program 1's name to "read" and change no other name. Tag and attribute
    // names match without regard to case. A declaration, comments, a doctype, children, CDATA,
    // processing instructions and trailing content are tolerated. A '>' inside a single-quoted
    // value does not end the tag, references are decoded, and of two names that differ only in
    // case the first wins.
    const std::pair<const char*, const char*> cases[] = {
        { "lower-case tag",          "<mypluginsettings pname1=\"read\"/>" },
        { "mixed-case tag",          "<MyPluginSettings pname1=\"read\"/>" },
        { "attribute names in capitals", "<MYPLUGINSETTINGS PNAME1=\"read\"/>" },
        { "declaration, comment and line breaks",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- saved -->\n<MYPLUGINSETTINGS\n  pname1=\"read\"\n/>\n" },
        { "single quotes, '>' inside a value", "<MYPLUGINSETTINGS pg_floats99='1>0' pname1='read'/>" },
        { "document type",           "<!DOCTYPE MYPLUGINSETTINGS [<!ELEMENT MYPLUGINSETTINGS EMPTY>]><MYPLUGINSETTINGS pname1=\"read\"/>" },
        { "children and text",       "<MYPLUGINSETTINGS pname1=\"read\"><extra a=\"1\"/>text</MYPLUGINSETTINGS>" },
        { "first of two equal names", "<MYPLUGINSETTINGS pname1=\"read\" PNAME1=\"second\"/>" },
        { "references in a value",   "<MYPLUGINSETTINGS pname1=\"r&#101;&#x61;d\"/>" },
        { "comments, CDATA and instructions inside",
          "<MYPLUGINSETTINGS pname1=\"read\"><!-- x --><![CDATA[</MYPLUGINSETTINGS>]]><?p ?></MYPLUGINSETTINGS>" },
        { "comments and text after the element", "<MYPLUGINSETTINGS pname1=\"read\"/>\n<!-- end -->" },
    };

    for (const auto& [what, text] : cases)
    {
        SCOPED_TRACE (what);
        OmbrelaneAudioProcessor p;
        ChangeCounter changes (p);
        load (p, frame (text));
        EXPECT_EQ (p.getProgramName (1), "read");
        // Program 0 keeps its factory name, so programs the text leaves out are left alone.
        EXPECT_EQ (p.getProgramName (0), "user1");
        EXPECT_EQ (changes.count(), 1);
    }
}

TEST (SavedStateReading, ElementWithoutAttributesReloadsTheLiveValues)
{
    OmbrelaneAudioProcessor p;
    makeDistinct (p);
    p.paramValues[4].store (0.875f); // live value out of step with the bank
    ChangeCounter changes (p);
    const int posted = changes.count();

    // An element without attributes is still accepted: it posts a change and keeps every name and
    // bank value.
    load (p, frame ("<MYPLUGINSETTINGS/>"));

    EXPECT_EQ (changes.count(), posted + 1);
    EXPECT_EQ (p.getProgramName (9), "before 9");
    EXPECT_EQ (p.currentProgram.load(), 2);

    // Live values are reloaded from current program 2, which replaces the out-of-step 0.875 with
    // 0.01 * 24 = 0.24.
    for (int j = 0; j < 10; ++j)
        EXPECT_EQ (p.getParameter (j), p.programs->getValue (2, j)) << j;

    EXPECT_EQ (p.getParameter (4), 0.01f * 24.0f);
}

TEST (SavedStateReading, ShortBlocksAreReadFromTheBytesThereAre)
{
    OmbrelaneAudioProcessor source;
    source.changeProgramName (9, "last");
    auto block = stateOf (source);
    // With the length field larger than the block, the reader must use the bytes it is given
    // rather than reject the block.
    putLittleEndian (block, 4, (juce::uint32) block.size() + 1000); // length field beyond the block

    for (size_t size : { block.size(), block.size() - 2 }) // also without the terminator and spare byte
    {
        OmbrelaneAudioProcessor p;
        load (p, block, size);
        EXPECT_EQ (p.getProgramName (9), "last") << size;
    }
}

TEST (SavedStateReading, NumberTexts)
{
    // A value is read from its leading number. Leading spaces and a sign are allowed and trailing
    // text is ignored. Text with no number gives 0, and so does "na". "inf" and "Infinity" give
    // infinity in any case, and exponents too large or too small give infinity or 0.
    const std::pair<const char*, float> cases[] = {
        { "1.5", 1.5f },          { "0.5abc", 0.5f },       { "abc", 0.0f },         { "xyz", 0.0f },
        { "", 0.0f },             { "  0.25", 0.25f },      { "-0.75", -0.75f },     { "+2", 2.0f },
        { "1e3", 1000.0f },       { "2.5E-1", 0.25f },      { "inf", INFINITY },     { "-INF", -INFINITY },
        { "Infinity", INFINITY }, { "na", 0.0f },           { "0.200000003", 0.2f }, { ".5", 0.5f },
        { "1e99999999999", INFINITY }, { "-1e99999999999", -INFINITY }, { "1e-99999999999", 0.0f },
    };

    for (const auto& [text, expected] : cases)
        EXPECT_TRUE (sameFloat (storedValue (text), expected)) << '"' << text << "\" stored " << storedValue (text);

    // "nan" in any case and with a sign gives NaN, and "NANA" shows that letters after it are
    // ignored.
    for (const char* text : { "nan", "NaN", "-nan", "NANA" })
        EXPECT_TRUE (std::isnan (storedValue (text))) << text;
}

TEST (SavedStateReading, ManyUnknownAndRepeatedAttributesAroundTheKnownOnes)
{
    // Value j of program p is 0.01 * (p * 10 + j) + 0.005 as a double, for example 0.345 for
    // program 3 value 4. It is compared with the float nearest that text's double.
    auto valueText = [] (int program, int j) { return juce::String (0.01 * (program * 10 + j) + 0.005); };

    // Names close to the known ones, each given before the known ones, so that
    // one taken for a known name would win as its first attribute.
    const char* const nearNames[] = {
        "pname%d0", "pname", "xpname%d", "pname%dx", "p_name%d", "pnam%d", "pname\xd9\xa0", "pname\xc3\xa9",
        "pg_floats%d", "pg_floats%d%d0", "pg-floats%d%d", "pg_float%d%d", "pg_floats%da", "xg_floats%d%d",
        "pg_floats\xd9\xa0%d", "pg_float\xc5\xbf%d%d", "pname1%d", "pg_floats1%d%d", "pg_floats%d%d.",
        "pname:", "pg_floats%d:", "pg_floats:%d",
    };

    juce::String text ("<MYPLUGINSETTINGS");
    int count = 0;

    // 300 rounds of 22 near names plus 2 more attributes give 7200 attributes.
    for (int round = 0; round < 300; ++round)
    {
        for (const char* pattern : nearNames)
        {
            char name[64];
            // Round r puts r % 10 in the first %d and the tens digit in a second one, so each near
            // name shows up for every index. Patterns with fewer %d ignore the extra argument.
            std::snprintf (name, sizeof (name), pattern, round % 10, (round / 10) % 10);
            // Even rounds write "0.999" and odd rounds "wrong"; neither matches any expected name
            // or value.
            text << " " << juce::String::fromUTF8 (name) << "=\"" << (round % 2 == 0 ? "0.999" : "wrong") << "\"";
            ++count;
        }

        // The attributes u0 to u299 hold references, and pg_floats100 to pg_floats399 have more
        // than two index digits, which must not be split into a program and a value.
        text << " u" << round << "=\"&amp;&#233;\" pg_floats" << (round + 100) << "=\"0.5\"";
        count += 2;
    }

    // The known names in reverse order and in mixed case, each followed by a
    // second attribute of the same name, which is ignored.
    for (int program = 9; program >= 0; --program)
    {
        for (int j = 9; j >= 0; --j)
        {
            const auto name = "pg_floats" + juce::String (program) + juce::String (j);
            // Where program + j is odd, the first spelling is in upper case. Only the first
            // attribute may be read; the "0.999" after it must lose.
            const auto firstName = (program + j) % 2 == 0 ? name : name.toUpperCase();
            text << " " << firstName << "=\"" << valueText (program, j) << "\" " << name << "=\"0.999\"";
        }

        // Program names alternate between "pname" and "PName", and each is followed by two later
        // spellings holding "wrong".
        text << (program % 2 == 0 ? " pname" : " PName") << program << "=\"read " << program << "\""
             << " pname" << program << "=\"wrong\" PNAME" << program << "=\"wrong\"";
    }

    text << "/>";
    ASSERT_GT (count, 6000);

    OmbrelaneAudioProcessor p;
    ChangeCounter changes (p);
    load (p, frame (text));
    // Thousands of attributes still produce a single change.
    EXPECT_EQ (changes.count(), 1);

    for (int program = 0; program < 10; ++program)
    {
        EXPECT_EQ (p.getProgramName (program), "read " + juce::String (program));

        for (int j = 0; j < 10; ++j)
            EXPECT_TRUE (sameFloat (p.programs->getValue (program, j), (float) valueText (program, j).getDoubleValue()))
                << "program " << program << " value " << j << " reads " << p.programs->getValue (program, j);
    }
}
