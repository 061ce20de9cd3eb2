/*
 * Checks the processor's fixed answers, its factory parameter values and their texts, and how
 * parameters, programs and program names are stored and announced. Each test attaches a
 * ChangeCounter to a processor and reads count() after a call, expecting it to rise by one for
 * each call that posts a change. setParameter writes into the current program's slot in programs,
 * and setCurrentProgram switches which set of values getParameter reads. Program names are checked
 * apart from both, including a processor built under the VST wrapper's type, whose names are read
 * again as UTF-8.
 */
#include <gtest/gtest.h>

#include "EngineTestAccess.h"
#include "OmbrelaneAudioProcessor.h"
#include "ChangeCounter.h"

#include <cmath>

namespace
{
    // Program 0's starting values in parameter order; getParameterText shows each with two
    // decimals.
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

    // Exact float equality: the stored values must be these literals unchanged.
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
    // Each name is the index plus one as text, so -1 gives "0".
    const std::pair<int, const char*> names[] = { { 0, "1" }, { 1, "2" }, { 5, "6" }, { -1, "0" } };

    for (auto [index, text] : names)
    {
        EXPECT_EQ (p.getInputChannelName (index), text);
        EXPECT_EQ (p.getOutputChannelName (index), text);
    }

    // Every index, negative or past the channel count, answers true.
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

TEST (Processor, SetParameterStoresOnlyChangedValues)
{
    OmbrelaneAudioProcessor p;
    ChangeCounter changes (p);

    // Writing the value already stored, the factory 1.0, posts nothing.
    p.setParameter (1, 1.0f);
    EXPECT_EQ (changes.count(), 0);

    p.setParameter (1, 0.5f);
    EXPECT_EQ (p.getParameter (1), 0.5f);
    // The value lands in program 0's slot, the current program.
    EXPECT_EQ (p.programs->getValue (0, 1), 0.5f);
    EXPECT_EQ (changes.count(), 1);

    // -0.0 == 0.0 as floats, so this counts as no change.
    p.setParameter (2, -0.0f); // equal to the stored 0
    EXPECT_EQ (changes.count(), 1);

    // Values above 1 are stored as given and shown with two decimals.
    p.setParameter (5, 1.7f);
    EXPECT_EQ (p.getParameterText (5), "1.70");
    EXPECT_EQ (changes.count(), 2);
}

TEST (Processor, NaNIsStoredAndPostsEveryTime)
{
    OmbrelaneAudioProcessor p;
    ChangeCounter changes (p);

    // NaN never compares equal to the stored value, so every NaN write counts as a change and
    // posts.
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

    // Switching programs posts once per call.
    p.setCurrentProgram (3);
    EXPECT_EQ (changes.count(), 1);
    p.setParameter (0, 0.9f);
    EXPECT_EQ (changes.count(), 2);
    p.setCurrentProgram (0);
    EXPECT_EQ (p.getParameter (0), 0.2f);
    EXPECT_EQ (changes.count(), 3);
    p.setCurrentProgram (3);
    EXPECT_EQ (p.getParameter (0), 0.9f);
    // Program 0 still holds its factory 0.2 after the edit made in program 3.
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
    // A name with an ampersand is stored exactly as given.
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
    // Each instance owns its own compressor block.
    EXPECT_NE (a.compressor, b.compressor);
}

TEST (Processor, OnlyTheVstWrappersNamesAreReadAgainAsUtf8)
{
    // "é" as UTF-8 bytes, read one character per byte as JUCE's VST wrapper does: "Ã©".
    const auto readAsLatin1 = juce::String::charToString (0xc3) + juce::String::charToString (0xa9);

    OmbrelaneAudioProcessor direct; // a caller that passes real text keeps it
    direct.changeProgramName (2, readAsLatin1);
    EXPECT_EQ (direct.getProgramName (2), readAsLatin1);

    // The type applies to the next instance built; it is set back at once so later processors are
    // built with an undefined wrapper type.
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_VST);
    OmbrelaneAudioProcessor underVst;
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

    underVst.changeProgramName (2, readAsLatin1);
    // The two characters are taken again as the UTF-8 bytes of a single character, U+00E9.
    EXPECT_EQ (underVst.getProgramName (2), juce::String::charToString (0xe9));
}
