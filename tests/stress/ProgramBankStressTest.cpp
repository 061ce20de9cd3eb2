// Host threads that switch programs, ask for the current program and its
// name, automate parameters and save and restore the state, all at once, for
// a few seconds. Afterwards every program must hold only values that belong
// to it: no program may ever receive another program's values.
//
// The model of what the host did:
//  - every program starts with values of its own (in 0.5..0.9), found in no
//    other program and never automated;
//  - switch number i (1, 2, ...) makes programOfSwitch[i] current; the
//    switching thread counts switches started and finished around each call;
//  - an automated value (below 0.5) encodes the number of switches finished
//    when its setParameter began; with the number of switches started when it
//    returned, that bounds the switches whose program may have been current
//    when the value was stored;
//  - so a final value of program p is either p's own start value, or an
//    automated value with p among the programs of those switches.
// Restored states put back values that were once legitimate, so the model
// holds for them too. Values moved from one program into another break it.

#include <gtest/gtest.h>

#include "OmbrelaneAudioProcessor.h"
#include "StressRandom.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <thread>
#include <vector>

namespace
{
    constexpr int numParams = 10;
    constexpr int numPrograms = 10;
    constexpr auto runTime = std::chrono::seconds (3);
    constexpr size_t maxKeptStates = 64;

    // Automated values are switch counts times a power of two, exact in a float
    // while the count stays below 2^24, and all below the start values.
    constexpr std::uint32_t maxSwitches = (1u << 24) - 1;
    constexpr float automationStep = 1.0f / (float) (1u << 25);

    float startValue (int program, int index)
    {
        return 0.5f + (float) (program * numParams + index + 1) / 256.0f;
    }

    juce::String programName (int program)
    {
        return "program " + juce::String (program);
    }

    /** What the threads did, filled while they run and read once they have ended. */
    struct HostRecord
    {
        std::vector<std::uint8_t> programOfSwitch = std::vector<std::uint8_t> (maxSwitches + 1, 0);
        /** For a count of finished switches: how many more had started, at
            most, when a setParameter that began at that count returned.
            Saturated counts stand for every later switch. */
        std::vector<std::uint16_t> switchesStartedMeanwhile = std::vector<std::uint16_t> (maxSwitches + 1, 0);
        static constexpr std::uint32_t saturated = 0xffff;
        std::atomic<std::uint32_t> switchesStarted { 0 }, switchesFinished { 0 };

        void noteSetParameter (std::uint32_t finishedBefore, std::uint32_t startedAfter)
        {
            auto& meanwhile = switchesStartedMeanwhile[finishedBefore];
            const auto count = std::min (startedAfter - finishedBefore, saturated);
            meanwhile = (std::uint16_t) std::max ((std::uint32_t) meanwhile, count);
        }

        /** Whether program p may hold value v at index j under the model. */
        bool belongsTo (int p, int j, float v) const
        {
            if (v == startValue (p, j))
                return true;

            if (! (v >= 0.0f && v < 0.5f))
                return false;

            const auto finished = (std::uint32_t) (v / automationStep);

            if ((float) finished * automationStep != v)
                return false;

            const auto meanwhile = switchesStartedMeanwhile[finished];
            const auto last = meanwhile == saturated ? maxSwitches : finished + meanwhile;

            for (auto i = finished; i <= last; ++i)
                if (programOfSwitch[i] == p)
                    return true;

            return false;
        }

        /** The programs of a processor holding a value that does not belong to them. */
        std::vector<juce::String> damagedPrograms (OmbrelaneAudioProcessor& processor) const
        {
            std::vector<juce::String> damaged;

            for (int p = 0; p < numPrograms; ++p)
            {
                for (int j = 0; j < numParams; ++j)
                {
                    const float v = processor.programs->getValue (p, j);

                    if (! belongsTo (p, j, v))
                    {
                        damaged.push_back ("program " + juce::String (p) + " value " + juce::String (j)
                                           + " holds " + juce::String (v, 9));
                        break;
                    }
                }
            }

            return damaged;
        }
    };
}

TEST (ProgramBankStress, NoProgramEverReceivesAnothersValues)
{
    OmbrelaneAudioProcessor processor;

    for (int p = 0; p < numPrograms; ++p)
    {
        processor.changeProgramName (p, programName (p));

        for (int j = 0; j < numParams; ++j)
            processor.programs->setValue (p, j, startValue (p, j));
    }

    processor.setCurrentProgram (0);

    HostRecord record;
    std::atomic<bool> go { false }, stop { false };
    std::atomic<int> badAnswers { 0 };
    long long automations = 0, queries = 0, statesWritten = 0, statesRead = 0;
    std::vector<juce::MemoryBlock> keptStates;

    auto waitForGo = [&go]
    {
        while (! go.load())
            std::this_thread::yield();
    };

    // effSetProgram, e.g. MIDI program changes.
    std::thread switcher ([&]
    {
        StressRandom random (0x5a175eedu);
        waitForGo();

        for (std::uint32_t i = 1; i <= maxSwitches && ! stop.load (std::memory_order_relaxed); ++i)
        {
            const int program = random.below (numPrograms);
            record.programOfSwitch[i] = (std::uint8_t) program;
            record.switchesStarted.store (i);
            processor.setCurrentProgram (program);
            record.switchesFinished.store (i);
        }
    });

    // The host's window: effGetProgram and effGetProgramName, which JUCE's
    // wrapper answers with getCurrentProgram first.
    std::thread window ([&]
    {
        waitForGo();

        for (; ! stop.load (std::memory_order_relaxed); ++queries)
        {
            const int current = processor.getCurrentProgram();
            const int program = processor.getCurrentProgram();

            if (current < 0 || current >= numPrograms || program < 0 || program >= numPrograms
                || processor.getProgramName (program) != programName (program))
                ++badAnswers;
        }
    });

    // effSetParameter.
    std::thread automation ([&]
    {
        StressRandom random (0xa0705eedu);
        waitForGo();

        for (; ! stop.load (std::memory_order_relaxed); ++automations)
        {
            const auto finished = record.switchesFinished.load();
            processor.setParameter (random.below (numParams), (float) finished * automationStep);
            record.noteSetParameter (finished, record.switchesStarted.load());
        }
    });

    // effGetChunk and effSetChunk; some blocks are kept to be checked too.
    std::thread states ([&]
    {
        StressRandom random (0x57a7e5edu);
        juce::MemoryBlock block;
        waitForGo();

        while (! stop.load (std::memory_order_relaxed))
        {
            processor.getStateInformation (block);
            ++statesWritten;

            if (random.below (4) == 0)
            {
                processor.setStateInformation (block.getData(), (int) block.getSize());
                ++statesRead;
            }

            if (random.below (64) == 0)
            {
                if (keptStates.size() < maxKeptStates)
                    keptStates.push_back (block);
                else
                    keptStates[(size_t) random.below ((int) maxKeptStates)] = block;
            }
        }
    });

    go = true;
    const auto end = std::chrono::steady_clock::now() + runTime;

    while (std::chrono::steady_clock::now() < end && record.switchesFinished.load() < maxSwitches)
        std::this_thread::sleep_for (std::chrono::milliseconds (10));

    stop = true;

    for (auto* thread : { &switcher, &window, &automation, &states })
        thread->join();

    std::printf ("switches %u, queries %lld, automations %lld, states written %lld, read %lld\n",
                 record.switchesFinished.load(), queries, automations, statesWritten, statesRead);

    EXPECT_EQ (badAnswers.load(), 0);
    EXPECT_GT (record.switchesFinished.load(), 0u);
    EXPECT_GT (automations, 0);
    EXPECT_GT (statesRead, 0);

    for (const auto& damage : record.damagedPrograms (processor))
        ADD_FAILURE() << damage;

    const int current = processor.getCurrentProgram();

    for (int j = 0; j < numParams; ++j)
        EXPECT_EQ (processor.getParameter (j), processor.programs->getValue (current, j)) << "live value " << j;

    for (const auto& block : keptStates)
    {
        OmbrelaneAudioProcessor reader;
        reader.setStateInformation (block.getData(), (int) block.getSize());

        for (const auto& damage : record.damagedPrograms (reader))
            ADD_FAILURE() << "a saved state: " << damage;
    }
}
