#include <gtest/gtest.h>

#include "EngineTestAccess.h"
#include "OmbrelaneAudioProcessor.h"
#include "ChangeCounter.h"

#include <cmath>
#include <cstring>

namespace
{
    const float factory[] = { 0.2f, 1.0f, 0.0f, 0.18f, 0.55f, 1.0f, 0.5f, 0.5f, 0.5f, 0.5f };
}

TEST (Processor, FreshInstance)
{
    OmbrelaneAudioProcessor p;
    EXPECT_EQ (p.getName(), "Ombrelane");
    EXPECT_FALSE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_EQ (p.getNumParameters(), 10);
    EXPECT_EQ (p.getNumPrograms(), 10);
    EXPECT_EQ (p.getCurrentProgram(), 0);

    for (int i = 0; i < 10; ++i)
        EXPECT_EQ (p.getParameter (i), factory[i]) << i;

    EXPECT_EQ (p.lowBandMix.read(), 0.0f);
    EXPECT_EQ (p.makeUpBoost.read(), 0.0f);
    EXPECT_EQ (EngineTestAccess::outputGain (p), 1.0f);
    EXPECT_EQ (p.inputLevelLeft.read(), 0.0f);
    EXPECT_EQ (p.inputLevelRight.read(), 0.0f);
    EXPECT_EQ (EngineTestAccess::rmsBlockCount (p), 0);
    EXPECT_EQ (p.lowCrossoverHz, 250.0);
    EXPECT_EQ (p.compressor->getSampleRate(), 44100.0);
    EXPECT_EQ (p.meterCompressor->getSampleRate(), 44100.0);
}

TEST (Processor, ChannelQueries)
{
    OmbrelaneAudioProcessor p;
    const std::pair<int, const char*> names[] = { { 0, "1" }, { 1, "2" }, { 5, "6" }, { -1, "0" } };

    for (auto [index, text] : names)
    {
        EXPECT_EQ (p.getInputChannelName (index), text);
        EXPECT_EQ (p.getOutputChannelName (index), text);
    }

    for (int index : { 0, 1, 7, -3 })
    {
        EXPECT_TRUE (p.isInputChannelStereoPair (index));
        EXPECT_TRUE (p.isOutputChannelStereoPair (index));
    }
}

TEST (Processor, ParameterNamesAndTexts)
{
    OmbrelaneAudioProcessor p;
    const char* names[] = { "Ratio", "Threshold", "MakeUpGain", "Attack", "Release", "MainOnOff",
                            "not-used", "not-used", "not-used", "not-used" };
    const char* texts[] = { "0.20", "1.00", "0.00", "0.18", "0.55", "1.00", "0.50", "0.50", "0.50", "0.50" };

    for (int i = 0; i < 10; ++i)
    {
        EXPECT_EQ (p.getParameterName (i), names[i]);
        EXPECT_EQ (p.getParameterText (i), texts[i]);
    }

    EXPECT_EQ (p.getProgramName (0), "user1");
    EXPECT_EQ (p.getProgramName (9), "user10");
}

TEST (Processor, ParameterTextRule)
{
    const std::pair<float, const char*> cases[] = {
        { 0.125f, "0.13" }, { 1.7f, "1.70" }, { -0.25f, "-0.25" }, { -0.001f, "-0.00" },
        { 12345.678f, "12345.68" }, { 0.005f, "0.00" } /* 0.005f lies just below 0.005 */, { 1.0e20f, "1.00000002e+20" }, { INFINITY, "inf" },
    };

    OmbrelaneAudioProcessor p;

    for (auto [value, text] : cases)
    {
        p.setParameter (6, value);
        EXPECT_EQ (p.getParameterText (6), text) << value;
    }

    p.setParameter (6, std::nanf (""));
    EXPECT_TRUE (p.getParameterText (6).containsIgnoreCase ("nan"));
}

TEST (Processor, HugeParameterValuesHaveTwoDecimals)
{
    // Beyond 9.2e16 the hundredths no longer fit a 64-bit integer.
    const std::pair<float, const char*> cases[] = {
        { 9.2e16f,           "92000003366584320.00" },
        { 9.3e16f,           "93000000602112000.00" },
        { 1.0e18f,           "999999984306749440.00" },
        { -1.0e18f,          "-999999984306749440.00" },
        { 9.99e19f,          "99899999222518251520.00" },
        { 99999993207994712064.0f /* the largest float below 1e20 */,  "99999993207994712064.00" },
        { -99999993207994712064.0f, "-99999993207994712064.00" },
        { 1.0e15f,           "999999986991104.00" },
        { 8388607.5f,        "8388607.50" },
    };

    OmbrelaneAudioProcessor p;

    for (auto [value, text] : cases)
    {
        p.setParameter (7, value);
        EXPECT_EQ (p.getParameterText (7), juce::String (text)) << value;
    }
}

TEST (Processor, ParameterTextsRoundHalvesAwayFromZero)
{
    // Exact halves of a hundredth round up in magnitude; floats written as
    // x.xx5 mostly lie just below it and round down.
    const std::pair<float, const char*> cases[] = {
        { 0.125f, "0.13" },   { 0.375f, "0.38" },   { -0.125f, "-0.13" },  { 2.5f, "2.50" },
        { 1.005f, "1.00" },   { 1.015f, "1.01" },   { 2.675f, "2.67" },    { 0.015f, "0.01" },
        { 0.995f, "1.00" },   { 9.995f, "9.99" },   { 99.995f, "100.00" }, { 123456.785f, "123456.78" },
    };

    OmbrelaneAudioProcessor p;

    for (auto [value, text] : cases)
    {
        p.setParameter (8, value);
        EXPECT_EQ (p.getParameterText (8), juce::String (text)) << value;
    }
}

TEST (Processor, ParameterTextsWithinTheIntegerRangeFollowTheHundredthsRule)
{
    // The rule, with a 64-bit integer where the hundredths fit one.
    auto expected = [] (float value)
    {
        const auto n = (juce::int64) (std::abs ((double) value) * 100.0 + 0.5);
        return juce::String (value < 0.0f ? "-" : "") + juce::String (n / 100) + "."
             + juce::String ((int) (n % 100)).paddedLeft ('0', 2);
    };

    OmbrelaneAudioProcessor p;
    int mismatches = 0;

    // Floats of every exponent from 2^-40 to 2^56, of both signs.
    for (juce::uint32 bits = 0x2b800000u; bits < 0x5b800000u && mismatches < 10; bits += 0x1357u)
    {
        for (const float sign : { 1.0f, -1.0f })
        {
            float value;
            std::memcpy (&value, &bits, sizeof (value));
            value *= sign;
            p.setParameter (9, value);

            if (p.getParameterText (9) != expected (value))
            {
                ADD_FAILURE() << value << " gives " << p.getParameterText (9) << ", not " << expected (value);
                ++mismatches;
            }
        }
    }
}

TEST (Processor, SetParameterStoresOnlyChangedValues)
{
    OmbrelaneAudioProcessor p;
    ChangeCounter changes (p);

    p.setParameter (1, 1.0f);
    EXPECT_EQ (changes.count(), 0);

    p.setParameter (1, 0.5f);
    EXPECT_EQ (p.getParameter (1), 0.5f);
    EXPECT_EQ (p.programs->getValue (0, 1), 0.5f);
    EXPECT_EQ (changes.count(), 1);

    p.setParameter (2, -0.0f); // equal to the stored 0
    EXPECT_EQ (changes.count(), 1);

    p.setParameter (5, 1.7f);
    EXPECT_EQ (p.getParameterText (5), "1.70");
    EXPECT_EQ (changes.count(), 2);
}

TEST (Processor, NaNIsStoredAndPostsEveryTime)
{
    OmbrelaneAudioProcessor p;
    ChangeCounter changes (p);

    p.setParameter (0, std::nanf (""));
    EXPECT_TRUE (std::isnan (p.getParameter (0)));
    EXPECT_EQ (changes.count(), 1);

    p.setParameter (0, std::nanf (""));
    EXPECT_EQ (changes.count(), 2);
}

TEST (Processor, ProgramsKeepTheirValues)
{
    OmbrelaneAudioProcessor p;
    ChangeCounter changes (p);

    p.setCurrentProgram (3);
    EXPECT_EQ (changes.count(), 1);
    p.setParameter (0, 0.9f);
    EXPECT_EQ (changes.count(), 2);
    p.setCurrentProgram (0);
    EXPECT_EQ (p.getParameter (0), 0.2f);
    EXPECT_EQ (changes.count(), 3);
    p.setCurrentProgram (3);
    EXPECT_EQ (p.getParameter (0), 0.9f);
    EXPECT_EQ (p.programs->getValue (0, 0), 0.2f);
    EXPECT_EQ (changes.count(), 4);

    p.setCurrentProgram (3); // the current one again: still posts, changes nothing
    EXPECT_EQ (changes.count(), 5);
    EXPECT_EQ (p.getParameter (0), 0.9f);
    EXPECT_EQ (p.getCurrentProgram(), 3);
}

TEST (Processor, RenamingPostsNothing)
{
    OmbrelaneAudioProcessor p;
    ChangeCounter changes (p);
    p.changeProgramName (4, "Drums & Bass");
    EXPECT_EQ (p.getProgramName (4), "Drums & Bass");
    EXPECT_EQ (changes.count(), 0);
}

TEST (Processor, InstancesShareNothing)
{
    OmbrelaneAudioProcessor a, b;
    a.setParameter (1, 0.3f);
    a.changeProgramName (0, "mine");
    EXPECT_EQ (b.getParameter (1), 1.0f);
    EXPECT_EQ (b.getProgramName (0), "user1");
    EXPECT_NE (a.compressor, b.compressor);
}

TEST (Processor, OnlyTheVstWrappersNamesAreReadAgainAsUtf8)
{
    // "é" as UTF-8 bytes, read one character per byte as JUCE's VST wrapper does: "Ã©".
    const auto readAsLatin1 = juce::String::charToString (0xc3) + juce::String::charToString (0xa9);

    OmbrelaneAudioProcessor direct; // a caller that passes real text keeps it
    direct.changeProgramName (2, readAsLatin1);
    EXPECT_EQ (direct.getProgramName (2), readAsLatin1);

    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_VST);
    OmbrelaneAudioProcessor underVst;
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

    underVst.changeProgramName (2, readAsLatin1);
    EXPECT_EQ (underVst.getProgramName (2), juce::String::charToString (0xe9));
}
