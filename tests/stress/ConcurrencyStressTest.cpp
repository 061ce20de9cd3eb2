// Three threads drive one processor at once, the way a host and an open editor do:
//
//  - a host thread automates all ten parameters (NaN now and then), switches
//    programs, renames them, and writes and restores the saved state;
//  - the message thread stands in for the editor: it reads the ten values under
//    the callback lock, pushes them into the engine, reads the meters, the
//    program names and the parameter texts, reports gestures through
//    setParameterNotifyingHost, and receives the processor's change messages;
//  - an audio thread calls processBlock under the callback lock, as JUCE's
//    wrappers do, with blocks of varied length and loudness.
//
// Every loop is bounded by an iteration count. The checks are modest (no
// crash, finite output and meters, a state that still round-trips); the test
// earns its keep under ThreadSanitizer, which reports any data race between
// the three threads.

#include <gtest/gtest.h>

#include "MessageLoop.h"
#include "OmbrelaneAudioProcessor.h"
#include "StressRandom.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <thread>
#include <vector>

namespace
{
    constexpr int numParams = 10;
    constexpr int numPrograms = 10;
    constexpr int hostIterations = 6000;
    constexpr int editorIterations = 3000;
    constexpr int minAudioBlocks = 2000;
    constexpr int maxAudioBlocks = 60000;
    constexpr int preparedBlockSize = 512;
    constexpr double sampleRate = 44100.0;

    using Random = StressRandom;

    /** A parameter value as a host might send it: mostly 0..1, the two ends, now and then NaN. */
    float hostValue (Random& random) noexcept
    {
        switch (random.below (16))
        {
            case 0:  return std::numeric_limits<float>::quiet_NaN();
            case 1:  return 0.0f;
            case 2:  return 1.0f;
            case 3:  return 0.5f;
            default: return random.unit();
        }
    }

    const char* const programNames[] = { "user1", "Drums & Bass", "<quote \" here>", "caf\xc3\xa9 \xe2\x82\xac",
                                         "", "a rather long program name that no host would show in full",
                                         "line\nbreak\ttab", "^`" };

    void dispatchPendingMessages()
    {
       #if JUCE_LINUX || JUCE_BSD
        while (juce::dispatchNextMessageOnSystemQueue (true))
        {}
       #endif
    }

    /** What the editor does when the processor posts a change: re-read the
        ten values under the callback lock and push them into the engine. */
    struct EditorStandIn : public juce::ChangeListener
    {
        explicit EditorStandIn (OmbrelaneAudioProcessor& p) : processor (p) {}

        void changeListenerCallback (juce::ChangeBroadcaster*) override
        {
            ++changeCallbacks;
            refresh();
        }

        void refresh()
        {
            float values[numParams];

            {
                const juce::ScopedLock lock (processor.getCallbackLock());

                for (int i = 0; i < numParams; ++i)
                    values[i] = processor.getParameter (i);
            }

            for (int i = 0; i < numParams; ++i)
                processor.applyParameterToEngine (i, values[i], EngineSettings::Order::refresh);
        }

        OmbrelaneAudioProcessor& processor;
        int changeCallbacks = 0;
    };

    bool sameState (const juce::MemoryBlock& a, const juce::MemoryBlock& b)
    {
        return a.getSize() == b.getSize() && std::equal ((const char*) a.getData(), (const char*) a.getData() + a.getSize(),
                                                          (const char*) b.getData());
    }

    void fillInput (juce::AudioBuffer<float>& buffer, int block, double& phase, Random& random)
    {
        // Loudness cycles through silence, quiet, loud and full scale so that
        // the compressor attacks, releases and flushes its states.
        static const float levels[] = { 0.0f, 0.001f, 0.05f, 0.3f, 0.9f, 1.0f, 0.6f, 0.02f };
        const float amplitude = levels[(block / 7) % 8];
        const int n = buffer.getNumSamples();
        float* left = buffer.getWritePointer (0);
        float* right = buffer.getWritePointer (1);

        for (int i = 0; i < n; ++i)
        {
            const float noise = (random.unit() - 0.5f) * 0.1f;
            left[i] = amplitude * (float) std::sin (phase) * 0.9f + amplitude * noise;
            right[i] = amplitude * (float) std::sin (phase * 0.37) * 0.9f - amplitude * noise;
            phase += 2.0 * 3.141592653589793 * 110.0 / sampleRate;
        }

        if (phase > 1.0e6)
            phase = 0.0;
    }
}

TEST (ConcurrencyStress, HostEditorAndAudioThreadsTogether)
{
    OmbrelaneAudioProcessor processor;
    processor.setPlayConfigDetails (2, 2, sampleRate, preparedBlockSize);
    processor.prepareToPlay (sampleRate, preparedBlockSize);

    EditorStandIn editor (processor);
    processor.addChangeListener (&editor);
    editor.refresh();

    std::atomic<bool> go { false };
    std::atomic<bool> hostDone { false };
    std::atomic<bool> editorDone { false };

    // Faults found on the worker threads, checked once they have ended.
    std::atomic<int> nonFiniteOutputBlocks { 0 };
    std::atomic<int> audioBlocks { 0 };
    std::atomic<int> wrongProgramAfterSwitch { 0 };
    std::atomic<int> wrongValueAfterSet { 0 };
    std::atomic<int> badProgramIndex { 0 };
    std::atomic<int> stateWrites { 0 };
    std::atomic<int> stateReads { 0 };

    std::thread audioThread ([&]
    {
        Random random (0x5eed0001u);
        juce::AudioBuffer<float> buffer (2, 4 * preparedBlockSize);
        juce::MidiBuffer midi;
        static const int lengths[] = { 512, 512, 256, 512, 1, 0, 777, 512, 64, 2048, 512, 33 };
        double phase = 0.0;

        while (! go.load())
            std::this_thread::yield();

        for (int block = 0; block < maxAudioBlocks; ++block)
        {
            if (block >= minAudioBlocks && hostDone.load() && editorDone.load())
                break;

            const int n = lengths[block % (int) std::size (lengths)];
            buffer.setSize (2, n, false, false, true);
            fillInput (buffer, block, phase, random);

            {
                const juce::ScopedLock lock (processor.getCallbackLock());
                processor.processBlock (buffer, midi);
            }

            bool finite = true;

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < n; ++i)
                    finite = finite && std::isfinite (buffer.getSample (ch, i));

            if (! finite)
                ++nonFiniteOutputBlocks;

            ++audioBlocks;
        }
    });

    std::thread hostThread ([&]
    {
        Random random (0x5eed0002u);
        juce::MemoryBlock saved;
        processor.getStateInformation (saved);

        while (! go.load())
            std::this_thread::yield();

        for (int iteration = 0; iteration < hostIterations; ++iteration)
        {
            const int choice = random.below (100);

            if (choice < 55)
            {
                // Automation. Only this thread and the editor's gestures write
                // values, and the editor touches indices 6..9 only.
                const int index = random.below (numParams);
                const float value = hostValue (random);
                processor.setParameter (index, value);

                if (index < 6)
                {
                    const float now = processor.getParameter (index);

                    if (! (now == value || (std::isnan (now) && std::isnan (value))))
                        ++wrongValueAfterSet;
                }
            }
            else if (choice < 65)
            {
                const int program = random.below (numPrograms);
                processor.setCurrentProgram (program);

                if (processor.getCurrentProgram() != program)
                    ++wrongProgramAfterSwitch;
            }
            else if (choice < 72)
            {
                const int program = processor.getCurrentProgram();

                if (program < 0 || program >= numPrograms)
                    ++badProgramIndex;
                else
                    processor.changeProgramName (program, programNames[random.below ((int) std::size (programNames))]);
            }
            else if (choice < 80)
            {
                (void) processor.getProgramName (random.below (numPrograms));
                (void) processor.getParameterText (random.below (numParams));
                (void) processor.getParameterName (random.below (numParams));
            }
            else if (choice < 90)
            {
                if (random.below (2) == 0)
                    processor.getStateInformation (saved);
                else
                    processor.getCurrentProgramStateInformation (saved);

                ++stateWrites;
            }
            else
            {
                switch (random.below (4))
                {
                    case 0:  processor.setStateInformation (saved.getData(), (int) saved.getSize()); break;
                    case 1:  processor.setCurrentProgramStateInformation (saved.getData(), (int) saved.getSize()); break;
                    case 2:  processor.setStateInformation (saved.getData(), (int) saved.getSize() / 2); break; // cut short
                    default: processor.setStateInformation (saved.getData(), 8); break;                         // header only
                }

                ++stateReads;
            }
        }

        hostDone = true;
    });

    // This (the message) thread is the editor.
    Random random (0x5eed0003u);
    int badMeterReadings = 0;
    int emptyTexts = 0;
    go = true;

    for (int iteration = 0; iteration < editorIterations || ! hostDone.load(); ++iteration)
    {
        if (iteration >= 50 * editorIterations)
            break; // bound, in case the host thread were stuck

        editor.refresh();

        // A dial gesture: the engine settings at once, then the host is told.
        const int index = random.below (5);
        processor.applyParameterToEngine (index, hostValue (random), EngineSettings::Order::gesture);

        if (random.below (8) == 0)
            processor.setParameterNotifyingHost (6 + random.below (4), random.unit());

        // The meters' 10 ms poll.
        const float levels[] = { processor.inputLevelLeft.read(), processor.inputLevelRight.read(),
                                 processor.meterCompressor->meanGain.read(), processor.compressor->meanGain.read() };

        for (float level : levels)
            if (! std::isfinite (level) || level < 0.0f)
                ++badMeterReadings;

        if (levels[0] > 1.01f || levels[1] > 1.01f) // the input never exceeds full scale
            ++badMeterReadings;

        (void) processor.getProgramName (random.below (numPrograms)); // any name, even empty, is valid

        if (processor.getParameterText (random.below (numParams)).isEmpty())
            ++emptyTexts;

        dispatchPendingMessages();

        if ((iteration & 63) == 0)
            std::this_thread::yield();
    }

    editorDone = true;
    hostThread.join();
    audioThread.join();

    // A change posted by the host's last operations is still delivered.
    dispatchPendingMessages();
    processor.removeChangeListener (&editor);

    std::printf ("audio blocks %d, state writes %d, state reads %d, change callbacks %d\n",
                 audioBlocks.load(), stateWrites.load(), stateReads.load(), editor.changeCallbacks);

    EXPECT_GE (audioBlocks.load(), minAudioBlocks);
    EXPECT_EQ (nonFiniteOutputBlocks.load(), 0);
    EXPECT_EQ (wrongProgramAfterSwitch.load(), 0);
    EXPECT_EQ (wrongValueAfterSet.load(), 0);
    EXPECT_EQ (badProgramIndex.load(), 0);
    EXPECT_EQ (badMeterReadings, 0);
    EXPECT_EQ (emptyTexts, 0);
    EXPECT_GT (stateWrites.load(), 0);
    EXPECT_GT (stateReads.load(), 0);
    EXPECT_GT (editor.changeCallbacks, 0) << "the processor's change messages never reached the listener";

    // Whatever the threads did, the bank and the live values still make a
    // block that a new processor reads back to the same block.
    juce::MemoryBlock written, rewritten;
    processor.getStateInformation (written);

    OmbrelaneAudioProcessor reader;
    reader.setCurrentProgram (processor.getCurrentProgram());
    reader.setStateInformation (written.getData(), (int) written.getSize());
    reader.getStateInformation (rewritten);
    EXPECT_TRUE (sameState (written, rewritten));

    for (int i = 0; i < numParams; ++i)
    {
        const float a = processor.getParameter (i), b = reader.getParameter (i);
        EXPECT_TRUE (a == b || (std::isnan (a) && std::isnan (b))) << "parameter " << i;
    }
}
