/*
 * Tests StateXmlReader::readRoot, which reads a text and returns the root element's tag, or
 * nothing when it rejects the text. It calls back with each of the root's attribute names and
 * writes the decoded value into whatever string the callback points at. The helpers read and
 * readKeepingNothing run it with a callback that keeps every value and with one that keeps none.
 * Each text is checked both ways, so accepting or rejecting never depends on which values are
 * kept. The last two tests compare readStateNumber bit for bit with juce::String::getDoubleValue,
 * and with fixed limits for huge exponents.
 */
#include <gtest/gtest.h>

#include "StateXmlReader.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <limits>
#include <string>
#include <vector>

namespace
{
    using Attributes = std::vector<std::pair<std::string, std::string>>;

    // The tag plus the attributes in the order readRoot reported them, with duplicates kept.
    struct Element
    {
        std::string tag;
        Attributes attributes;
    };

    /** The root element with every attribute of it kept. */
    std::optional<Element> read (const std::string& text)
    {
        // A deque keeps the strings where they are while it grows.
        std::deque<std::pair<std::string, std::string>> kept;

        const auto tag = StateXmlReader::readRoot (text, [&kept] (std::string_view name)
        {
            // Every name gets a fresh entry preset to "unset", and readRoot receives the address
            // of its value to fill; an entry readRoot never fills keeps "unset" and fails the
            // comparison with the expected attributes.
            return &kept.emplace_back (std::string (name), "unset").second;
        });

        if (! tag.has_value())
            return {};

        return Element { *tag, Attributes (kept.begin(), kept.end()) };
    }

    /** The root element's tag, no value kept. */
    std::optional<std::string> readKeepingNothing (const std::string& text)
    {
        // Returning nullptr for every name asks readRoot to keep no value, yet the tests expect
        // the same outcome as read, so values must still be checked when discarded.
        return StateXmlReader::readRoot (text, [] (std::string_view) { return nullptr; });
    }

    std::string repeated (const std::string& piece, int times)
    {
        std::string result;

        for (int i = 0; i < times; ++i)
            result += piece;

        return result;
    }

    bool sameBits (double a, double b)
    {
        // Compares all eight bytes, so 0.0 and -0.0 differ and a NaN matches only a NaN with
        // identical bits.
        return std::memcmp (&a, &b, sizeof (double)) == 0;
    }

    /** Equal to the last bit, any NaN matching any NaN. */
    bool sameNumber (double a, double b)
    {
        return sameBits (a, b) || (std::isnan (a) && std::isnan (b));
    }
}

TEST (StateXmlReader, AcceptedTexts)
{
    struct Case { const char* what; std::string text; std::string tag; Attributes attributes; };

    // A few rows pin edge rules. "'>' in a value" shows that only the matching quote ends a value,
    // and "order and repeated names" keeps duplicates and letter case. "anything after the root"
    // shows that text after the closed root is not parsed as markup. The 13-byte last row ends at
    // its 0 byte, so the bytes after it are not checked, unlike the stray byte after the root that
    // the next test rejects.
    const Case cases[] = {
        { "empty element",              "<R/>",                               "R", {} },
        { "start and end tag",          "<R></R>",                            "R", {} },
        { "white space before the end", "<R a=\"1\" />",                      "R", { { "a", "1" } } },
        { "end tag with white space",   "<R></R \n>",                         "R", {} },
        { "single quotes",              "<R a='x\"y'/>",                      "R", { { "a", "x\"y" } } },
        { "double quotes",              "<R a=\"x'y\"/>",                     "R", { { "a", "x'y" } } },
        { "'>' in a value",             "<R a=\"1>0\"/>",                     "R", { { "a", "1>0" } } },
        { "line breaks around '='",     "<R\r\n a\n=\r\n\t\"1\"\n/>",          "R", { { "a", "1" } } },
        { "named references",           "<R a=\"&amp;&lt;&gt;&quot;&apos;\"/>", "R", { { "a", "&<>\"'" } } },
        { "character references",       "<R a=\"&#65;&#x42;&#x6a;&#0067;&#x1F600;&#1;&#xFFFF;\"/>",
                                        "R", { { "a", "ABjC\xf0\x9f\x98\x80\x01\xef\xbf\xbf" } } },
        { "literal UTF-8 kept",         "<R a=\"caf\xc3\xa9\"/>",             "R", { { "a", "caf\xc3\xa9" } } },
        { "literal line break kept",    "<R a=\"x\ny\"/>",                    "R", { { "a", "x\ny" } } },
        { "order and repeated names",   "<R b=\"1\" a=\"2\" b=\"3\" B=\"4\"/>", "R",
                                        { { "b", "1" }, { "a", "2" }, { "b", "3" }, { "B", "4" } } },
        { "name characters",            "<my:R-1.x _a=\"1\" \xc3\xa9t\xc3\xa9=\"2\"/>", "my:R-1.x",
                                        { { "_a", "1" }, { "\xc3\xa9t\xc3\xa9", "2" } } },
        { "declaration and comments",   "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- a -- b -->\n<?pi x?><R/>", "R", {} },
        { "document type",              "<!DOCTYPE R [<!ELEMENT R EMPTY>]><R/>", "R", {} },
        { "document type with quotes",  "<!DOCTYPE R SYSTEM \"a>b\" [<!ENTITY e 'x]>'> <!-- ]> --> <?p ]>?>]>\n<R/>", "R", {} },
        { "comment after document type", "<!-- x --><!DOCTYPE R><!-- y --><R/>", "R", {} },
        { "content of every kind",      "<R a=\"1\">text &amp; &#60; > <c x='1'><d/></c><!-- <e> --><![CDATA[<f>]]><?p <g>?></R>",
                                        "R", { { "a", "1" } } },
        { "same names nested",          "<R><R><R/></R></R>",                 "R", {} },
        { "anything after the root",    "<R/> <!-- x --> junk <x> &bad; </y>", "R", {} },
        { "text ends at a 0 byte",      std::string ("<R a=\"1\"/>\0\xff\xfe", 13), "R", { { "a", "1" } } },
    };

    for (const auto& c : cases)
    {
        // Adds the case name to every failure inside this iteration, including the assertion
        // below.
        SCOPED_TRACE (c.what);
        const auto element = read (c.text);
        // ASSERT_TRUE leaves the whole test on failure, before element is dereferenced on the next
        // lines.
        ASSERT_TRUE (element.has_value()) << c.text;
        EXPECT_EQ (element->tag, c.tag);
        EXPECT_EQ (element->attributes, c.attributes);
        // An optional compares equal to a plain string only when it holds that string, so a
        // rejected text fails here.
        EXPECT_EQ (readKeepingNothing (c.text), c.tag);
    }
}

TEST (StateXmlReader, RejectedTexts)
{
    // Rows cover texts cut inside every kind of construct, malformed names, attributes,
    // references, end tags and UTF-8, and a 0 byte inside the start tag; the explicit length 11
    // keeps that 0 byte in the last row's string.
    const std::pair<const char*, std::string> cases[] = {
        { "empty",                          "" },
        { "white space only",               " \n" },
        { "no element",                     "text" },
        { "comment only",                   "<!-- x -->" },
        { "cut in the declaration",         "<?xml version=\"1.0\"" },
        { "cut in a comment",               "<!-- x -" },
        { "comment of '<!-->'",             "<!--><R/>" },
        { "cut in the document type",       "<!DOCTYPE R [<!ELEMENT R EMPTY>]" },
        { "two document types",             "<!DOCTYPE R><!DOCTYPE R><R/>" },
        { "other declaration at the top",   "<!ELEMENT R EMPTY><R/>" },
        { "white space after '<'",          "< R/>" },
        { "name starting with a digit",     "<1R/>" },
        { "cut after the name",             "<R" },
        { "cut in the start tag",           "<R a=\"1\"" },
        { "cut in a value",                 "<R a=\"1" },
        { "cut after '='",                  "<R a=" },
        { "attribute without value",        "<R a/>" },
        { "attribute without quotes",       "<R a=1/>" },
        { "attributes without space",       "<R a=\"1\"b=\"2\"/>" },
        { "mismatched quotes",              "<R a=\"1'/>" },
        { "'<' in a value",                 "<R a=\"<\"/>" },
        { "illegal character in the tag",   "<R a=\"1\" %/>" },
        { "bare ampersand",                 "<R a=\"a & b\"/>" },
        { "unknown reference",              "<R a=\"&nbsp;\"/>" },
        { "reference in capitals",          "<R a=\"&AMP;\"/>" },
        { "reference without ';'",          "<R a=\"&amp\"/>" },
        { "empty decimal reference",        "<R a=\"&#;\"/>" },
        { "empty hexadecimal reference",    "<R a=\"&#x;\"/>" },
        { "capital X reference",            "<R a=\"&#X41;\"/>" },
        { "letters in a decimal reference", "<R a=\"&#4a;\"/>" },
        { "reference to 0",                 "<R a=\"&#0;\"/>" },
        { "reference to a surrogate",       "<R a=\"&#xD800;\"/>" },
        { "reference above 0x10FFFF",       "<R a=\"&#x110000;\"/>" },
        { "very long reference",            "<R a=\"&#" + repeated ("9", 100) + ";\"/>" },
        { "cut in a reference",             "<R a=\"&#x1F6" },
        { "cut after '&#x'",                "<R a=\"&#x" },
        { "cut after '&'",                  "<R a=\"&" },
        { "cut in the content",             "<R>text" },
        { "unclosed child",                 "<R a=\"1\"><child>" },
        { "missing end tag",                "<R><a></R>" },
        { "mismatched end tag",             "<R><a></b></R>" },
        { "end tag in another case",        "<R></r>" },
        { "cut in an end tag",              "<R></R" },
        { "end tag with attributes",        "<R></R a=\"1\">" },
        { "bad reference in the content",   "<R>&bad;</R>" },
        { "bad attribute in a child",       "<R><c a=1/></R>" },
        { "cut in CDATA",                   "<R><![CDATA[x]]</R>" },
        { "document type in the content",   "<R><!DOCTYPE R></R>" },
        { "cut in a processing instruction", "<R><?p x</R>" },
        { "invalid UTF-8 byte",             "<R a=\"\xff\"/>" },
        { "cut UTF-8 sequence",             "<R a=\"\xf0\x9f\"/>" },
        { "overlong UTF-8",                 "<R a=\"\xc0\xaf\"/>" },
        { "UTF-8 surrogate",                "<R a=\"\xed\xa0\x80\"/>" },
        { "UTF-8 above 0x10FFFF",           "<R a=\"\xf4\x90\x80\x80\"/>" },
        { "invalid UTF-8 after the root",   "<R/>\xc3" },
        { "0 byte inside the element",      std::string ("<R a=\"1\"\0/>", 11) },
    };

    // Rows such as "unknown reference" can fail only inside an attribute value, so the
    // nothing-kept run shows that values are checked even when no string receives them.
    for (const auto& [what, text] : cases)
    {
        EXPECT_FALSE (read (text).has_value()) << what;
        EXPECT_FALSE (readKeepingNothing (text).has_value()) << what << ", no value kept";
    }
}

TEST (StateXmlReader, KeepsTheValuesItsCallerAsksFor)
{
    // The root repeats a, uses single quotes, gives c a reference-only value and has a non-ASCII
    // name; the child c repeats a and b, and these must not reach the callback.
    const std::string text = "<R a=\"1\" b=\"&amp;2\" a='&#x33;' c=\"&lt;\" \xc3\xa9=\"&#233;\"><c a=\"9\" b=\"9\"/></R>";
    std::vector<std::string> names;
    // b starts as "before", so the expected "&2" shows that readRoot replaces the string's content
    // rather than appending to it.
    std::string b = "before", secondA, e;
    // Counts calls for "a": the first returns nullptr and the second points at secondA, so only
    // the second value, '&#x33;' decoded to "3", is kept.
    int as = 0;

    const auto tag = StateXmlReader::readRoot (text, [&] (std::string_view name) -> std::string*
    {
        names.emplace_back (name);

        if (name == "a")          return ++as == 2 ? &secondA : nullptr;
        if (name == "b")          return &b;
        if (name == "\xc3\xa9")   return &e;
        return nullptr;
    });

    ASSERT_TRUE (tag.has_value());
    EXPECT_EQ (*tag, "R");
    EXPECT_EQ (names, (std::vector<std::string> { "a", "b", "a", "c", "\xc3\xa9" })); // the root's only
    EXPECT_EQ (b, "&2");
    EXPECT_EQ (secondA, "3");
    // The reference &#233; must come out as the same UTF-8 bytes that spell the attribute name.
    EXPECT_EQ (e, "\xc3\xa9");
}

TEST (StateXmlReader, EveryCutOfAGoodTextIsRejected)
{
    const std::string text = "<?xml version=\"1.0\"?><!DOCTYPE R [<!ENTITY e 'x'>]><!-- c -->"
                             "<R a=\"&#233;&amp;\" b='&#x1F600;'>t<c d=\"1\"/><![CDATA[z]]><?p?></R>";
    // The full text must pass first, or the rejections below would prove nothing.
    ASSERT_TRUE (read (text).has_value());

    // Lengths run from 0 to one short of the whole text, so the empty text and every proper
    // prefix, even the one missing only the final '>', must be rejected.
    for (size_t length = 0; length < text.size(); ++length)
        EXPECT_FALSE (read (text.substr (0, length)).has_value()) << text.substr (0, length);
}

TEST (StateXmlReader, DeepNestingAndManyAttributes)
{
    // Used both as the nesting depth and as the attribute count below.
    const int count = 100000;

    const auto nested = read ("<R>" + repeated ("<a>", count) + repeated ("</a>", count) + "</R>");
    ASSERT_TRUE (nested.has_value());
    EXPECT_EQ (nested->tag, "R");

    // Dropping all end tags, or just one of them, must be rejected, as must 100000 open tags
    // inside no root.
    EXPECT_FALSE (read ("<R>" + repeated ("<a>", count)).has_value());
    EXPECT_FALSE (read ("<R>" + repeated ("<a>", count) + repeated ("</a>", count - 1) + "</R>").has_value());
    EXPECT_FALSE (read (repeated ("<a>", count)).has_value());

    // All 100000 same-named attributes must be reported, none merged.
    const auto many = read ("<R" + repeated (" a=\"1\"", count) + "/>");
    ASSERT_TRUE (many.has_value());
    EXPECT_EQ (many->attributes.size(), (size_t) count);
    // The same count must pass when nothing is kept, with each value a character reference.
    EXPECT_TRUE (readKeepingNothing ("<R" + repeated (" a=\"&#1;\"", count) + "/>").has_value());

    EXPECT_TRUE (read ("<R><c" + repeated (" a='&amp;'", count) + "/></R>").has_value());
    EXPECT_FALSE (read ("<R" + repeated (" a=\"1\"", count)).has_value());
    // 100000 unclosed "<!DOCTYPE [" openings must still end in a rejection.
    EXPECT_FALSE (read (repeated ("<!DOCTYPE [", count)).has_value());
}

//==============================================================================
TEST (StateNumber, ReadsAsJuceReadsOrdinaryTexts)
{
    // Fixed texts cover signs, missing digits, partial exponents, spellings of infinity and NaN,
    // values near the float and double limits, long digit runs and trailing junk; whatever
    // getDoubleValue returns for them, readStateNumber must return the same bits, with any NaN
    // matching any NaN.
    std::vector<std::string> texts = {
        "0", "1", "-0", "+0", "-0.0", "0.0", ".5", "5.", "-.5", "0.5abc", "abc", "", " ", "  0.25", "\t\n-0.75",
        "+2", "1e3", "2.5E-1", "1e", "1e+", "1e-", "e5", ".e5", "0e5", "-0e5", "0.e5", ".", "-", "+", "-.",
        "inf", "-INF", "+Inf", "Infinity", "in", "nan", "NaN", "-nan", "NANA", "na", "n", "i",
        "0.200000003", "0.180000007", "0.550000012", "1.0e-30", "1e-45", "1.4e-45", "3.4028235e38", "1e38",
        "1e308", "1.7976931348623157e308", "1e309", "1e310", "9e-308", "1e-308", "1e-309", "1e-310", "0.000001e-305",
        "123456789012345678", "1234567890123456789", "12345678901234567890123", "0.1234567890123456789012",
        "0000000000000000000000001.5", "0.0000000000000000001", "0.00000000000000000001e20", "1.5e-0000000003",
        "99999999999999999999e-2", "1e0099", "0e400", "0.e-400", "-0e-400", "--1", "+-1", "1..2", "1.2.3", "1e2e3", "0x10", "١", "\xc2\xa0" "1",
    };

    // A fixed seed makes every run test the same random texts.
    juce::Random random (20240601);

    for (int i = 0; i < 20000; ++i)
    {
        // Each float gets a random sign and power of ten; "%.9g" prints it with the nine
        // significant digits that round-trip a float, and "%.17g" prints the seventeen that
        // round-trip a double.
        const float f = juce::jmap (random.nextFloat(), -2.0f, 2.0f) * std::pow (10.0f, (float) random.nextInt ({ -40, 39 }));
        const double d = (random.nextDouble() - 0.5) * std::pow (10.0, (double) random.nextInt ({ -320, 309 }));
        char buffer[64];
        std::snprintf (buffer, sizeof (buffer), "%.9g", (double) f);
        texts.emplace_back (buffer);
        std::snprintf (buffer, sizeof (buffer), "%.17g", d);
        texts.emplace_back (buffer);

        std::string digits;

        // The body runs n times; a point is then inserted anywhere from before the first digit to
        // after the last, and an exponent is appended, so texts like ".0371e-12" or "0371.e5"
        // arise.
        for (int n = random.nextInt ({ 1, 30 }); --n >= 0;)
            digits += (char) ('0' + random.nextInt (10));

        digits.insert ((size_t) random.nextInt ((int) digits.size() + 1), ".");
        texts.push_back (digits + "e" + std::to_string (random.nextInt ({ -340, 340 })));
    }

    for (const auto& text : texts)
    {
        // The text is read as UTF-8 into a juce::String, the type readStateNumber takes, and
        // JUCE's own reading of it is the expected result.
        const juce::String s (juce::CharPointer_UTF8 (text.c_str()));
        const double expected = s.getDoubleValue();
        const double actual = readStateNumber (s);
        EXPECT_TRUE (sameNumber (actual, expected)) << '"' << text << "\": " << actual << " vs JUCE's " << expected;
    }
}

TEST (StateNumber, HugeExponentsReadAsTheirLimits)
{
    constexpr auto inf = std::numeric_limits<double>::infinity();

    // Exponents and digit runs far beyond double's range must saturate. 2000 ones followed by
    // e-2000 is about 1.11e1999 times 1e-2000, roughly 0.111. Forty zeros before the 1 in an
    // exponent leave the exponent at 1, giving 5.0.
    const std::pair<std::string, double> cases[] = {
        { "1e99999999999",                      inf },
        { "-1e99999999999",                     -inf },
        { "1e-99999999999",                     0.0 },
        { "-1e-99999999999",                    -0.0 },
        { "1e" + repeated ("9", 1000),          inf },
        { "1e-" + repeated ("9", 1000),         0.0 },
        { "0.5e+" + repeated ("0", 40) + "1",   5.0 },
        { repeated ("1", 400),                  inf },
        { repeated ("1", 2000),                 inf },
        { repeated ("1", 2000) + "e-2000",      0.111111111111111111 },
    };

    for (const auto& [text, expected] : cases)
        EXPECT_TRUE (sameBits (readStateNumber (juce::String (text)), expected)) << text.substr (0, 40);
}
