// What a VST 2 host sees when it loads the built Ombrelane library: identity,
// I/O, parameters, programs, capabilities, state and a processed block.

#include "LoadedPlugin.h"

#include <cmath>
#include <dlfcn.h>
#include <ostream>

namespace ombrelane::testing
{
namespace
{

// After effOpen the editor flag mirrors the processor's hasEditor(): the
// plug-in has its bitmap editor.
constexpr bool expectEditorFlag = true;

// These must match the AEffect's numParams and numPrograms; the loops below use them as exact
// bounds.
constexpr int numParameters = 10;
constexpr int numPrograms = 10;

// An empty subclass gives the TEST_F suites their own name while using the host and load() that
// LoadedPlugin provides.
class PluginTest : public LoadedPlugin {};

//==============================================================================
TEST (PluginLibrary, ExportsBothEntryPoints)
{
    // The library is opened directly, not through VstHost, so this check does not depend on
    // VSTPluginMain or effOpen succeeding.
    void* library = dlopen (OMBRELANE_VST_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE (library, nullptr) << dlerror();
    EXPECT_NE (dlsym (library, "VSTPluginMain"), nullptr);
    EXPECT_NE (dlsym (library, "main"), nullptr) << "older hosts look for 'main' only";
    dlclose (library);
}

TEST_F (PluginTest, IdentifiesItselfToTheHost)
{
    const auto& effect = host->effect();
    // fourCharCode puts the first character in the top byte: 'V' << 24 | 's' << 16 | 't' << 8 |
    // 'P'.
    EXPECT_EQ (effect.magic, fourCharCode ("VstP"));
    EXPECT_EQ (effect.uniqueID, fourCharCode ("Zr5k"));
    // 0x10000 is expected both in AEffect::version and from effGetVendorVersion below.
    EXPECT_EQ (effect.version, 0x10000);

    EXPECT_EQ (host->effectName(), "Ombrelane");
    EXPECT_EQ (host->vendorString(), "Vexamora");
    EXPECT_EQ (host->productString(), "Ombrelane");
    EXPECT_EQ (host->dispatch (vst::effGetVendorVersion), 0x10000);
    EXPECT_EQ (host->dispatch (vst::effGetPlugCategory), vst::kPlugCategEffect);
    EXPECT_EQ (host->dispatch (vst::effGetVstVersion), kVstVersion);
}

TEST_F (PluginTest, AnnouncesStereoEffectShape)
{
    const auto& effect = host->effect();
    // The counts are the plug-in's static shape after effOpen, before any speaker arrangement is
    // set.
    EXPECT_EQ (effect.numInputs, 2);
    EXPECT_EQ (effect.numOutputs, 2);
    EXPECT_EQ (effect.numParams, numParameters);
    EXPECT_EQ (effect.numPrograms, numPrograms);
    EXPECT_EQ (effect.initialDelay, 0);
    EXPECT_NE (effect.processReplacing, nullptr);
}

struct FlagCase
{
    const char* name;
    std::int32_t bit;
    bool expectedSet;
};

// gtest prints a parameter through PrintTo, so failures name the flag and the expected state
// instead of raw bytes.
void PrintTo (const FlagCase& c, std::ostream* os) { *os << c.name << (c.expectedSet ? " set" : " clear"); }

class PluginFlagTest : public PluginTest, public ::testing::WithParamInterface<FlagCase> {};

TEST_P (PluginFlagTest, FlagHasExpectedState)
{
    const auto& flagCase = GetParam();
    // Only the one bit under test is masked out, so other flags do not affect the result.
    EXPECT_EQ ((host->effect().flags & flagCase.bit) != 0, flagCase.expectedSet) << flagCase.name;
}

INSTANTIATE_TEST_SUITE_P (Flags, PluginFlagTest, ::testing::Values (
    FlagCase { "HasEditor",          vst::effFlagsHasEditor,          expectEditorFlag },
    FlagCase { "CanReplacing",       vst::effFlagsCanReplacing,       true },
    FlagCase { "ProgramChunks",      vst::effFlagsProgramChunks,      true },
    FlagCase { "IsSynth",            vst::effFlagsIsSynth,            false },
    FlagCase { "NoSoundInStop",      vst::effFlagsNoSoundInStop,      false },
    FlagCase { "CanDoubleReplacing", vst::effFlagsCanDoubleReplacing, false }),
    [] (const auto& nameInfo) { return std::string (nameInfo.param.name); });

//==============================================================================
struct ParameterCase
{
    int index;
    const char* name;
    // The factory display is the text expected before any setParameter call, with two decimal
    // places.
    const char* factoryDisplay;
};

void PrintTo (const ParameterCase& c, std::ostream* os) { *os << c.index << ' ' << c.name; }

class PluginParameterTest : public PluginTest, public ::testing::WithParamInterface<ParameterCase> {};

TEST_P (PluginParameterTest, NameAndFactoryDisplay)
{
    const auto& p = GetParam();
    EXPECT_EQ (host->parameterName (p.index), p.name);
    EXPECT_EQ (host->parameterDisplay (p.index), p.factoryDisplay);
}

INSTANTIATE_TEST_SUITE_P (Parameters, PluginParameterTest, ::testing::Values (
    ParameterCase { 0, "Ratio",      "0.20" },
    ParameterCase { 1, "Threshold",  "1.00" },
    ParameterCase { 2, "MakeUpGain", "0.00" },
    ParameterCase { 3, "Attack",     "0.18" },
    ParameterCase { 4, "Release",    "0.55" },
    ParameterCase { 5, "MainOnOff",  "1.00" },
    ParameterCase { 6, "not-used",   "0.50" },
    ParameterCase { 7, "not-used",   "0.50" },
    ParameterCase { 8, "not-used",   "0.50" },
    ParameterCase { 9, "not-used",   "0.50" }),
    [] (const auto& nameInfo) { return "Index" + std::to_string (nameInfo.param.index); });

TEST_F (PluginTest, HostSetParameterRoundTripsAndShowsInDisplay)
{
    struct Case { float value; const char* display; };
    // Each value's display must read the same value to two decimals, so 0.73 must show as "0.73".
    // All ten parameters are checked with all four values, 40 round trips.
    constexpr Case cases[] = { { 0.0f, "0.00" }, { 0.25f, "0.25" }, { 0.73f, "0.73" }, { 1.0f, "1.00" } };

    for (int index = 0; index < numParameters; ++index)
    {
        for (const auto& c : cases)
        {
            host->setParameter (index, c.value);
            EXPECT_FLOAT_EQ (host->getParameter (index), c.value) << "parameter " << index;
            EXPECT_EQ (host->parameterDisplay (index), c.display) << "parameter " << index;
        }
    }
}

TEST_F (PluginTest, HostSetParameterIsNotEchoedAsAutomation)
{
    // The records are cleared first so that callbacks made during load and effOpen are not counted
    // as echoes.
    host->clearRecords();

    for (int index = 0; index < numParameters; ++index)
        host->setParameter (index, 0.4f);

    // A plug-in that reports host-initiated changes back makes hosts record
    // automation the user never performed.
    EXPECT_TRUE (host->automateCalls().empty());
}

//==============================================================================
TEST_F (PluginTest, ProgramNamesAreUserOneToTen)
{
    for (int index = 0; index < numPrograms; ++index)
    {
        bool ok = false;
        // Names are one-based: index 0 is "user1" and index 9 is "user10".
        EXPECT_EQ (host->programName (index, ok), "user" + std::to_string (index + 1));
        EXPECT_TRUE (ok) << "program " << index;
    }

    // ok starts out true so the expectation only passes if the plug-in's answer for index 10, past
    // the last program, is not 1.
    bool ok = true;
    host->programName (numPrograms, ok);
    EXPECT_FALSE (ok) << "a program past the end must be refused";
}

TEST_F (PluginTest, SelectingAProgramIsReported)
{
    // The order 3, 9, 0 moves up and back down, so a plug-in that only moves forward or keeps its
    // first program is caught; ending on 0 also checks the first program.
    for (int index : { 3, 9, 0 })
    {
        host->dispatch (vst::effSetProgram, 0, index);
        EXPECT_EQ (host->dispatch (vst::effGetProgram), index);
        EXPECT_EQ (host->currentProgramName(), "user" + std::to_string (index + 1));
    }
}

//==============================================================================
TEST_F (PluginTest, DeclinesMidiCapabilities)
{
    for (const char* what : { "receiveVstEvents", "receiveVstMidiEvent", "sendVstEvents", "sendVstMidiEvent" })
        EXPECT_EQ (host->canDo (what), -1) << what;
}

TEST_F (PluginTest, ReportsNoTail)
{
    // The plug-in is resumed first, because a host asks for the tail size while processing.
    host->resume (44100.0, 512);
    EXPECT_EQ (host->dispatch (vst::effGetTailSize), 0);
}

//==============================================================================
TEST_F (PluginTest, ChunkRestoresParameters)
{
    // Every saved value differs from the 0.5 written after the chunk is taken, so a parameter that
    // the chunk does not restore fails the comparison.
    const float saved[numParameters] = { 0.9f, 0.3f, 0.6f, 0.1f, 0.8f, 0.0f, 0.2f, 0.4f, 0.7f, 0.35f };

    for (int i = 0; i < numParameters; ++i)
        host->setParameter (i, saved[i]);

    const auto chunk = host->getChunk();
    ASSERT_FALSE (chunk.empty());

    for (int i = 0; i < numParameters; ++i)
        host->setParameter (i, 0.5f);

    host->setChunk (chunk);

    for (int i = 0; i < numParameters; ++i)
        EXPECT_NEAR (host->getParameter (i), saved[i], 1.0e-6f) << "parameter " << i;
}

TEST_F (PluginTest, ChunkCarriesOverToAFreshInstance)
{
    host->setParameter (0, 0.65f);
    host->setParameter (4, 0.15f);
    const auto chunk = host->getChunk();
    ASSERT_FALSE (chunk.empty());

    // load() makes an independent instance from the same library, so the chunk must carry the
    // state without sharing memory with the first instance.
    auto second = load();
    ASSERT_NE (second, nullptr);
    second->setChunk (chunk);

    EXPECT_NEAR (second->getParameter (0), 0.65f, 1.0e-6f);
    EXPECT_NEAR (second->getParameter (4), 0.15f, 1.0e-6f);
}

//==============================================================================
struct ArrangementCase
{
    int inputs;
    int outputs;
    bool accepted;
};

void PrintTo (const ArrangementCase& c, std::ostream* os)
{
    *os << c.inputs << " in, " << c.outputs << " out, " << (c.accepted ? "accepted" : "refused");
}

class PluginArrangementTest : public PluginTest, public ::testing::WithParamInterface<ArrangementCase> {};

TEST_P (PluginArrangementTest, SpeakerArrangement)
{
    const auto& a = GetParam();
    EXPECT_EQ (host->setSpeakerArrangement (a.inputs, a.outputs) == 1, a.accepted);

    // The layout is read back only when the plug-in accepted it; after a refusal, what it reports
    // is not checked.
    if (a.accepted)
    {
        EXPECT_EQ (host->speakerArrangementChannels(), std::make_pair (a.inputs, a.outputs));
    }
}

INSTANTIATE_TEST_SUITE_P (Layouts, PluginArrangementTest, ::testing::Values (
    ArrangementCase { 1, 2, true },
    ArrangementCase { 2, 2, true },
    ArrangementCase { 2, 1, false },
    ArrangementCase { 1, 1, false },
    ArrangementCase { 6, 6, false }),
    [] (const auto& nameInfo)
    {
        // Gives names such as "1In2Out" and "6In6Out".
        return std::to_string (nameInfo.param.inputs) + "In" + std::to_string (nameInfo.param.outputs) + "Out";
    });

//==============================================================================
// The compressor's steady state on a constant input, worked out here from its
// formulas (single precision where the engine uses it) rather than taken from
// the engine: with no editor open the processor applies the host's parameters
// itself. Settings: Ratio 0.7 (slope factor 2, the full path), Threshold 0,
// Attack 0 (the envelope reaches the input level within a few samples),
// MakeUpGain 0, Release at its factory value.
struct SteadyCompression
{
    float inputLevel;
    float outputFactor; // output / input once the envelope, the gate and the low band have settled
};

SteadyCompression expectedSteadyCompression (float level)
{
    // With Threshold 0 the setting is 0.376. The level below is 10^(0.752 - 2) = 10^-1.248, about
    // 0.0565.
    const float thresholdSetting = 0.0f * 0.624f + 0.376f;
    const auto thresholdLevel = static_cast<float> (std::pow (10.0, static_cast<double> ((thresholdSetting + thresholdSetting) - 2.0f)));
    const float mixStep = 0.5f - 0.651f;
    const float mix = 0.0f * mixStep + 0.651f;
    const float lowBandMix = 0.0f * -0.07f + 0.07f;
    const float outputGain = 0.0f * 6.0f + 1.0f;
    // With Ratio 0.7, t = 1.75 - 0.5 - 1 = 0.25, so the factor is 0.25 * 16 * 0.25 + 1 = 2.
    const float ratioFactor = [] { const float t = 0.7f * 2.5f - 0.5f - 1.0f; return (t * 16.0f) * t + 1.0f; }();

    // Envelope = level, gate envelope = 1, low band = the input (unity gain at 0 Hz).
    const float gain = mix / ((level / thresholdLevel - 1.0f) * ratioFactor + 1.0f);
    const float factor = gain + (1.0f - mix);
    // The factor is 0.039 + 0.349 = 0.388. Adding the low band's 0.07 and multiplying by 1 gives
    // about 0.458 of the input.
    return { level, (factor + lowBandMix) * outputGain };
}

TEST_F (PluginTest, CompressesAStereoBlockWithTheHostsSettings)
{
    constexpr double sampleRate = 44100.0;
    constexpr int length = 8192;
    constexpr float left = 0.5f, right = -0.25f;

    host->setParameter (0, 0.7f); // Ratio
    host->setParameter (1, 0.0f); // Threshold
    host->setParameter (2, 0.0f); // MakeUpGain
    host->setParameter (3, 0.0f); // Attack
    // The parameters are set before resume. Release and the remaining parameters keep their
    // factory values.
    host->resume (sampleRate, 512);

    const std::vector<std::vector<float>> input { std::vector<float> (length, left), std::vector<float> (length, right) };
    // 8192 samples in blocks of 512 make 16 processReplacing calls.
    const auto output = host->processReplacing (input);
    ASSERT_EQ (output.size(), 2u);
    ASSERT_EQ (output[0].size(), static_cast<std::size_t> (length));

    // Stereo-linked: the louder left channel sets the gain of both.
    const auto expected = expectedSteadyCompression (left);
    // Example: about 0.458 passes this check; settings that compressed less would make the
    // comparison below too weak.
    ASSERT_LT (expected.outputFactor, 0.5f) << "the chosen settings must compress by more than 6 dB";

    // The last 4096 samples: the low-band filter settles within a few ms.
    for (int i = length - 4096; i < length; ++i)
    {
        const auto n = static_cast<std::size_t> (i);
        // Each channel is compared with its own input times the shared factor: left about 0.229,
        // right about -0.115.
        ASSERT_NEAR (output[0][n], left * expected.outputFactor, 1.0e-4f) << "left, sample " << i;
        ASSERT_NEAR (output[1][n], right * expected.outputFactor, 1.0e-4f) << "right, sample " << i;
    }
}

TEST_F (PluginTest, SilenceStaysSilent)
{
    std::vector<std::vector<float>> input (2, std::vector<float> (2048, 0.0f));

    // 2048 samples at a block size of 256 make eight calls, and a different rate and block size
    // from the compression test are used.
    host->resume (48000.0, 256);
    const auto output = host->processReplacing (input);
    ASSERT_EQ (output.size(), 2u);

    // Tiny anti-denormal offsets are tolerable; anything audible is not.
    for (const auto& channel : output)
        for (float sample : channel)
            ASSERT_LE (std::abs (sample), 1.0e-6f);
}

} // namespace
} // namespace ombrelane::testing
