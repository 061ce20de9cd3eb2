// Two host threads change the parameters at the same moment: the host's
// automation thread and its window's slider set one parameter together, or
// one sets a parameter while the other switches programs or loads a state.
// Each round lasts a fraction of a millisecond; once both threads have
// stopped, the engine's settings (both compressor blocks, the low-band amount
// and the output boost) must be what the stored values give. A setting left
// at a value that was replaced meanwhile would stay until the next change.

#include <gtest/gtest.h>

#include "EngineSettings.h"
#include "OmbrelaneAudioProcessor.h"
#include "StressRandom.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

namespace
{
    constexpr int numPrograms = myPrograms::numPrograms;
    constexpr int numParams = numParameters;
    // Rounds of each kind: as many as fit in the time given to the kind, at
    // most maxRounds (a slow build, such as one with ThreadSanitizer, runs fewer).
    constexpr int maxRounds = 1500;
    constexpr auto timeForEachKind = std::chrono::seconds (1);
    constexpr auto roundTime = std::chrono::microseconds (300);

    enum class Race
    {
        oneParameterTwice,      // both threads set Threshold
        parameterAndProgram,    // one sets a parameter, the other switches programs
        parameterAndState       // one sets a parameter, the other loads a state
    };

    const char* nameOf (Race race)
    {
        switch (race)
        {
            case Race::oneParameterTwice:   return "Threshold from two threads";
            case Race::parameterAndProgram: return "a parameter and a program switch";
            case Race::parameterAndState:   return "a parameter and a loaded state";
        }

        return "";
    }

    /** The settings the engine should hold for the live values, compared with what it holds. */
    juce::String engineMismatch (OmbrelaneAudioProcessor& p)
    {
        const float ratio = p.getParameter (ratioParam), threshold = p.getParameter (thresholdParam);
        const float makeUp = p.getParameter (makeUpGainParam);
        const float attack = p.getParameter (attackParam), release = p.getParameter (releaseParam);

        struct Check { const char* what; float held, expected; };
        const Check checks[] = {
            { "compressor ratio",            p.compressor->getSetting (dynamicsBlock2::ratioSetting),          ratio },
            { "meterCompressor ratio",       p.meterCompressor->getSetting (dynamicsBlock2::ratioSetting),     ratio },
            { "compressor threshold",        p.compressor->getSetting (dynamicsBlock2::thresholdSetting),      EngineSettings::compressorThreshold (threshold) },
            { "compressor mix",              p.compressor->getSetting (dynamicsBlock2::mixSetting),            EngineSettings::compressorMix (threshold) },
            { "lowBandMix",                  p.lowBandMix.read(),                                              EngineSettings::lowBandMix (threshold) },
            { "meterCompressor threshold",   p.meterCompressor->getSetting (dynamicsBlock2::thresholdSetting), EngineSettings::meterThreshold (threshold) },
            { "makeUpBoost",                 p.makeUpBoost.read(),                                             EngineSettings::makeUpBoost (makeUp) },
            { "compressor attack",           p.compressor->getSetting (dynamicsBlock2::attackSetting),         attack },
            { "meterCompressor attack",      p.meterCompressor->getSetting (dynamicsBlock2::attackSetting),    attack },
            { "compressor release",          p.compressor->getSetting (dynamicsBlock2::releaseSetting),        release },
            { "meterCompressor release",     p.meterCompressor->getSetting (dynamicsBlock2::releaseSetting),   release },
        };

        for (const auto& check : checks)
            if (check.held != check.expected)
                return juce::String (check.what) + " holds " + juce::String (check.held, 9)
                       + " where the stored values give " + juce::String (check.expected, 9);

        return {};
    }

    /** Two worker threads that race for a round each time the test thread starts one. */
    class RacingHosts
    {
    public:
        explicit RacingHosts (OmbrelaneAudioProcessor& target) : processor (target)
        {
            for (int p = 0; p < numPrograms; ++p)
                for (int j = 0; j < numParams; ++j)
                    processor.programs->setValue (p, j, (float) ((p * 7 + j * 3) % 10) / 10.0f);

            states[0] = stateWithValues (0.125f);
            states[1] = stateWithValues (0.875f);
        }

        ~RacingHosts()
        {
            quit = true;
            round.fetch_add (1);

            for (auto& thread : threads)
                thread.join();
        }

        void runRound (Race race)
        {
            currentRace = race;
            finished = 0;
            round.fetch_add (1);

            while (finished.load() < 2)
                std::this_thread::yield();
        }

    private:
        /** A short state, quick to load: it gives the values of parameters 0
            to 4 of every program and keeps everything else. */
        static juce::MemoryBlock stateWithValues (float start)
        {
            juce::XmlElement element ("MYPLUGINSETTINGS");

            for (int p = 0; p < numPrograms; ++p)
                for (int j = ratioParam; j <= releaseParam; ++j)
                    element.setAttribute ("pg_floats" + juce::String (p) + juce::String (j), start + (float) (p + j) / 256.0f);

            juce::MemoryBlock block;
            juce::AudioProcessor::copyXmlToBinary (element, block);
            return block;
        }

        void work (int worker)
        {
            StressRandom random (0x7ace0000u + (std::uint32_t) worker);
            int seenRound = 0;

            for (;;)
            {
                while (round.load() == seenRound)
                    std::this_thread::yield();

                seenRound = round.load();

                if (quit.load())
                    return;

                const auto end = std::chrono::steady_clock::now() + roundTime;

                while (std::chrono::steady_clock::now() < end)
                    step (worker, random);

                finished.fetch_add (1);
            }
        }

        void step (int worker, StressRandom& random)
        {
            const Race race = currentRace.load();

            if (worker == 0 || race == Race::oneParameterTwice)
            {
                const int index = race == Race::oneParameterTwice ? (int) thresholdParam : random.below (releaseParam + 1);
                processor.setParameter (index, random.unit());
            }
            else if (race == Race::parameterAndProgram)
            {
                processor.setCurrentProgram (random.below (numPrograms));
            }
            else
            {
                const auto& state = states[random.below (2)];
                processor.setStateInformation (state.getData(), (int) state.getSize());
            }
        }

        OmbrelaneAudioProcessor& processor;
        juce::MemoryBlock states[2];
        std::atomic<Race> currentRace { Race::oneParameterTwice };
        std::atomic<int> round { 0 }, finished { 0 };
        std::atomic<bool> quit { false };
        std::thread threads[2] = { std::thread ([this] { work (0); }), std::thread ([this] { work (1); }) };
    };
}

TEST (EngineSettingsStress, SettingsFollowTheStoredValuesAfterARace)
{
    OmbrelaneAudioProcessor processor;
    RacingHosts hosts (processor);

    for (auto race : { Race::oneParameterTwice, Race::parameterAndProgram, Race::parameterAndState })
    {
        int rounds = 0, roundsOutOfStep = 0;
        juce::String firstMismatch;
        const auto end = std::chrono::steady_clock::now() + timeForEachKind;

        for (; rounds < maxRounds && std::chrono::steady_clock::now() < end; ++rounds)
        {
            hosts.runRound (race);
            const auto mismatch = engineMismatch (processor);

            if (mismatch.isNotEmpty() && roundsOutOfStep++ == 0)
                firstMismatch = mismatch;

            const int program = processor.getCurrentProgram();

            for (int j = 0; j < numParams; ++j)
                ASSERT_EQ (processor.getParameter (j), processor.programs->getValue (program, j)) << nameOf (race);
        }

        std::printf ("%s: %d of %d rounds out of step\n", nameOf (race), roundsOutOfStep, rounds);
        EXPECT_EQ (roundsOutOfStep, 0) << nameOf (race) << "; the first: " << firstMismatch;
    }
}
