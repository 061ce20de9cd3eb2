// A host's window loads two states in turn while an autosave thread saves,
// the audio thread runs and a fourth thread renames programs and asks for
// their names, for a few seconds. Every saved state must be one whole state:
// state A or state B byte for byte, or one of them with some program names
// replaced by names that the renaming thread really set. A state with the
// names of one and the values of the other, or with names or values of both,
// is a mix that no host ever asked for.

#include <gtest/gtest.h>

#include "OmbrelaneAudioProcessor.h"
#include "SavedState.h"
#include "StressRandom.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

namespace
{
    constexpr int numPrograms = myPrograms::numPrograms;
    constexpr int numParams = numParameters;
    constexpr auto runTime = std::chrono::seconds (2);

    /** What a state holds, and its block as a processor writes it. */
    struct WholeState
    {
        juce::String names[numPrograms];
        float values[numPrograms][numParams];
        juce::MemoryBlock block;

        WholeState (const char* label, float base)
        {
            OmbrelaneAudioProcessor writer;

            for (int p = 0; p < numPrograms; ++p)
            {
                names[p] = juce::String (label) + " program " + juce::String (p);
                writer.changeProgramName (p, names[p]);

                for (int j = 0; j < numParams; ++j)
                {
                    values[p][j] = base + (float) (p * numParams + j) / 1024.0f;
                    writer.programs->setValue (p, j, values[p][j]);
                }
            }

            writer.setCurrentProgram (0);
            writer.getStateInformation (block);
        }

        bool isExactly (const juce::MemoryBlock& other) const
        {
            return block == other;
        }
    };

    /** Names that the renaming thread sets: its program and the rename's number. */
    juce::String renamedName (int program, int number)
    {
        return "renamed " + juce::String (program) + " #" + juce::String (number);
    }

    bool isRenameThatHappened (const juce::String& name, int program, int renamesStarted)
    {
        const auto prefix = "renamed " + juce::String (program) + " #";

        if (! name.startsWith (prefix))
            return false;

        const auto number = name.substring (prefix.length());
        return number.containsOnly ("0123456789") && number.getIntValue() < renamesStarted;
    }

    /** Whether a saved block's contents are state `whole` with only renames of its names. */
    bool isStateWithRenames (const SavedState::Contents& contents, const WholeState& whole, int renamesStarted)
    {
        for (int p = 0; p < numPrograms; ++p)
        {
            const auto& name = contents.names[p];

            if (! name.has_value() || (*name != whole.names[p] && ! isRenameThatHappened (*name, p, renamesStarted)))
                return false;

            for (int j = 0; j < numParams; ++j)
                if (! contents.values[p][j].has_value() || *contents.values[p][j] != whole.values[p][j])
                    return false;
        }

        return true;
    }
}

TEST (SavedStateStress, EverySavedStateIsOneWholeState)
{
    const WholeState stateA ("A", 0.1f), stateB ("B", 0.5f);
    ASSERT_FALSE (stateA.isExactly (stateB.block));

    OmbrelaneAudioProcessor processor;
    processor.setPlayConfigDetails (2, 2, 44100.0, 256);
    processor.prepareToPlay (44100.0, 256);
    processor.setStateInformation (stateA.block.getData(), (int) stateA.block.getSize());

    std::atomic<bool> go { false }, stop { false };
    std::atomic<int> renamesStarted { 0 };
    std::atomic<int> unknownNames { 0 };
    long long loads = 0, saves = 0, savesA = 0, savesB = 0, savesRenamed = 0, mixedSaves = 0;
    long long audioBlocks = 0, nameQueries = 0;

    auto waitForGo = [&go]
    {
        while (! go.load())
            std::this_thread::yield();
    };

    // The host's window: the user picks preset A, then B, then A...
    std::thread loader ([&]
    {
        waitForGo();

        for (; ! stop.load (std::memory_order_relaxed); ++loads)
        {
            const auto& state = (loads % 2 == 0) ? stateB : stateA;
            processor.setStateInformation (state.block.getData(), (int) state.block.getSize());
        }
    });

    // The autosave thread. A block that is neither A nor B is read back and
    // must be one of them with renames.
    std::thread saver ([&]
    {
        juce::MemoryBlock block;
        waitForGo();

        for (; ! stop.load (std::memory_order_relaxed); ++saves)
        {
            processor.getStateInformation (block);

            if (stateA.isExactly (block))
            {
                ++savesA;
                continue;
            }

            if (stateB.isExactly (block))
            {
                ++savesB;
                continue;
            }

            const auto contents = SavedState::read (block.getData(), (int) block.getSize());
            const int renames = renamesStarted.load();

            if (contents.has_value()
                && (isStateWithRenames (*contents, stateA, renames) || isStateWithRenames (*contents, stateB, renames)))
                ++savesRenamed;
            else
                ++mixedSaves;
        }
    });

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        waitForGo();

        for (; ! stop.load (std::memory_order_relaxed); ++audioBlocks)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    buffer.setSample (ch, i, 0.25f * (float) ((i + ch) % 7) - 0.75f);

            const juce::ScopedLock lock (processor.getCallbackLock());
            processor.processBlock (buffer, midi);
        }
    });

    // effSetProgramName and effGetProgramNameIndexed. Renames come now and
    // then, so that most saved states are A or B exactly and quick to check.
    std::thread renamer ([&]
    {
        StressRandom random (0x4e4d35edu);
        waitForGo();

        while (! stop.load (std::memory_order_relaxed))
        {
            const int program = random.below (numPrograms);
            const int number = renamesStarted.fetch_add (1);
            processor.changeProgramName (program, renamedName (program, number));

            for (int i = 0; i < 50; ++i, ++nameQueries)
            {
                const int asked = random.below (numPrograms);
                const auto name = processor.getProgramName (asked);

                if (name != stateA.names[asked] && name != stateB.names[asked]
                    && ! isRenameThatHappened (name, asked, renamesStarted.load()))
                    ++unknownNames;
            }

            std::this_thread::sleep_for (std::chrono::microseconds (500));
        }
    });

    go = true;
    std::this_thread::sleep_for (runTime);
    stop = true;

    for (auto* thread : { &loader, &saver, &audio, &renamer })
        thread->join();

    std::printf ("loads %lld, saves %lld (A %lld, B %lld, with renames %lld, mixed %lld), renames %d, "
                 "name queries %lld, audio blocks %lld\n",
                 loads, saves, savesA, savesB, savesRenamed, mixedSaves, renamesStarted.load(), nameQueries, audioBlocks);

    EXPECT_GT (loads, 1);
    EXPECT_GT (savesA, 0);
    EXPECT_GT (savesB, 0);
    EXPECT_GT (renamesStarted.load(), 0);
    EXPECT_GT (audioBlocks, 0);
    EXPECT_EQ (unknownNames.load(), 0) << "getProgramName answered a name that no program ever had";

    EXPECT_EQ (mixedSaves, 0) << "saved states that mix two states";
}
