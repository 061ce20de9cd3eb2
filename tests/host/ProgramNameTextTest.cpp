// Program names that a host sets through the VST 2 interface, as bytes: UTF-8
// as hosts send it comes back as the same bytes, from the current program's
// name, from the indexed name and from a saved state read by a new instance.
// Bytes that are not UTF-8 are read one character per byte, as they always were.

#include "LoadedPlugin.h"

#include <ostream>
#include <string>
#include <vector>

namespace ombrelane::testing
{
namespace
{

struct NameCase
{
    const char* what;
    std::string hostBytes;     // what the host sends
    std::string bytesBack;     // what the host reads back
    std::string savedAs;       // the attribute's value in the saved state's text
};

void PrintTo (const NameCase& c, std::ostream* os) { *os << c.what; }

const NameCase nameCases[] = {
    { "TwoByteCharacters",   "Basse \xc3\xa9 \xc3\xbc", "Basse \xc3\xa9 \xc3\xbc", "Basse &#233; &#252;" },
    { "ThreeByteCharacter",  "Pad \xe2\x82\xac",        "Pad \xe2\x82\xac",        "Pad &#8364;" },
    { "FourByteCharacter",   "Keys \xf0\x9f\x8e\xb9",   "Keys \xf0\x9f\x8e\xb9",   "Keys &#127929;" },
    { "AsciiOnly",           "Drums & Bass",            "Drums & Bass",            "Drums &amp; Bass" },
    // Not UTF-8: each byte is one character, é here, written back as UTF-8.
    { "InvalidBytes",        "Caf\xe9 \xc3",            "Caf\xc3\xa9 \xc3\x83",    "Caf&#233; &#195;" },
};

constexpr int renamedProgram = 3;

/** The value of an attribute in a saved state's text, as written there. */
std::string attributeText (const std::vector<std::uint8_t>& chunk, const std::string& name)
{
    const std::string text (chunk.begin() + 8, chunk.end() - 2);
    const auto start = text.find (" " + name + "=\"");

    if (start == std::string::npos)
        return "(no attribute " + name + ")";

    const auto valueStart = start + name.size() + 3;
    return text.substr (valueStart, text.find ('"', valueStart) - valueStart);
}

class ProgramNameTextTest : public LoadedPlugin, public ::testing::WithParamInterface<NameCase> {};

TEST_P (ProgramNameTextTest, ReadsBackTheNameTheHostSet)
{
    const auto& c = GetParam();
    host->dispatch (vst::effSetProgram, 0, renamedProgram);
    host->setCurrentProgramName (c.hostBytes);

    EXPECT_EQ (host->currentProgramName(), c.bytesBack);

    bool ok = false;
    EXPECT_EQ (host->programName (renamedProgram, ok), c.bytesBack);
    EXPECT_TRUE (ok);
}

TEST_P (ProgramNameTextTest, SavedStateCarriesTheName)
{
    const auto& c = GetParam();
    host->dispatch (vst::effSetProgram, 0, renamedProgram);
    host->setCurrentProgramName (c.hostBytes);

    const auto chunk = host->getChunk();
    ASSERT_GT (chunk.size(), 10u);
    EXPECT_EQ (attributeText (chunk, "pname" + std::to_string (renamedProgram)), c.savedAs);

    auto reader = load();
    ASSERT_NE (reader, nullptr);
    reader->setChunk (chunk);

    bool ok = false;
    EXPECT_EQ (reader->programName (renamedProgram, ok), c.bytesBack);
    EXPECT_TRUE (ok);

    // The name read back saves as the same state.
    EXPECT_EQ (reader->getChunk(), chunk);
}

INSTANTIATE_TEST_SUITE_P (Names, ProgramNameTextTest, ::testing::ValuesIn (nameCases),
                          [] (const auto& testCase) { return std::string (testCase.param.what); });

} // namespace
} // namespace ombrelane::testing
