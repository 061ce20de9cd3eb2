#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

/** Reads the root element of a saved-state text: its tag and the attributes
    its caller asks for.

    Made for outside input: it never reads past the text, works without
    recursion in one pass, and takes time and memory in proportion to the
    text whatever its attributes are, besides what its caller keeps. A text is read only when it is
    valid UTF-8 and a well-formed document up to the end of its root element:
     - before the root: white space, the XML declaration, processing
       instructions, comments and one document type (internal subset included);
     - the root's start tag with its attributes, in double or single quotes,
       their values holding the references &amp; &lt; &gt; &quot; &apos; &#N;
       and &#xN; (of a character other than 0 or a surrogate) and no '<';
     - its content up to the matching end tag: text, nested elements,
       comments, CDATA sections and processing instructions, all checked the
       same way and then ignored.
    What follows the root element is ignored, as JUCE's XML parser ignores it.

    The name of each attribute of the root element is handed to the caller, in
    the attributes' order, repeated names included; the caller gives the
    string that is to receive the value (in place of what it holds), or
    nullptr for a value that is only checked. Values kept from a text that is
    not read are of no use. */
class StateXmlReader
{
public:
    /** Given an attribute's name (UTF-8), where its value (UTF-8, references
        resolved) goes, or nullptr. */
    using ValueKeeper = std::function<std::string* (std::string_view name)>;

    /** The root element's tag (UTF-8), or nothing when the text is not read. */
    static std::optional<std::string> readRoot (std::string_view text, const ValueKeeper& keepValue);

private:
    explicit StateXmlReader (std::string_view textToRead) : text (textToRead) {}

    bool skipProlog();
    bool readStartTag (std::string_view& name, bool& isEmpty, const ValueKeeper* keepValue);
    bool readContent (std::string_view rootName);
    bool readEndTag (std::string_view expectedName);   // after "</"
    bool readName (std::string_view& name);
    bool readAttributeValue (std::string* value);
    bool readReference (std::string* value);
    bool skipDocumentType();
    bool skipPast (std::string_view end);
    bool skipOver (std::string_view prefix);
    void skipWhiteSpace();
    bool startsWith (std::string_view prefix) const;

    std::string_view text;
    size_t pos = 0;
};

/** A number from an attribute value, read the way juce::String::getDoubleValue
    reads it (leading white space, a sign, digits, a point, an exponent; nan
    and inf in any letter case; anything else reads as 0), except that an
    exponent too large for an int reads as the infinity or zero it stands for,
    where JUCE's reader overflows. */
double readStateNumber (const juce::String& text);
