/*
 * Drives the processor through processBlock with generated music, constants, noise and subnormal
 * samples, and checks its output and meters. ReferencePath rebuilds the expected output from the
 * engine's compressor block and 250 Hz low-pass filters, and the processor must match it bit for
 * bit. makeProcessor prepares each processor as a host does, calling setPlayConfigDetails before
 * prepareToPlay. music is a function of the absolute sample index, so buffers fed in sequence form
 * one continuous signal. Further tests cover the on/off switch at mainOnOffParam, meters that
 * publish every third block, rate changes and recovery after non-finite input.
 */
#include <gtest/gtest.h>

#include "ButterworthLowPass.h"
#include "EngineSettings.h"
#include "EngineTestAccess.h"
#include "OmbrelaneAudioProcessor.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <random>

namespace
{
    // 2 pi to double precision; sine arguments are computed in double and each sample is rounded
    // to float only at the end.
    constexpr double twoPi = 6.283185307179586;

    using Buffer = juce::AudioBuffer<float>;

    /** A processor set up the way a host's wrapper does it. */
    std::unique_ptr<OmbrelaneAudioProcessor> makeProcessor (int numInputs = 2, double rate = 44100.0, int blockSize = 512)
    {
        // The channel counts and rate are fixed before prepareToPlay, so with numInputs 1 the
        // processor has one input and two outputs.
        auto p = std::make_unique<OmbrelaneAudioProcessor>();
        p->setPlayConfigDetails (numInputs, 2, rate, blockSize);
        p->prepareToPlay (rate, blockSize);
        return p;
    }

    // Sets the first five parameters in index order; ReferencePath reads them as ratio, threshold,
    // make-up, attack and release.
    void setParameters (OmbrelaneAudioProcessor& p, const float (&values)[5])
    {
        for (int i = 0; i < 5; ++i)
            p.setParameter (i, values[i]);
    }

    /** Two channels of low and middle tones, loud enough to be compressed; a
        function of the absolute sample index, so consecutive blocks join up. */
    Buffer music (int numSamples, int firstSample = 0, double rate = 44100.0)
    {
        // The left channel is 90 Hz and 1500 Hz under a 3 Hz swell from 0 to 1, peaking at 0.9 at
        // most. The right channel is 55 Hz and 2500 Hz, peaking at 0.95 at most.
        Buffer b (2, numSamples);

        for (int i = 0; i < numSamples; ++i)
        {
            const double t = (firstSample + i) / rate;
            const double swell = 0.5 + 0.5 * std::sin (twoPi * 3.0 * t);
            b.setSample (0, i, (float) (swell * (0.6 * std::sin (twoPi * 90.0 * t) + 0.3 * std::sin (twoPi * 1500.0 * t))));
            b.setSample (1, i, (float) (0.8 * std::sin (twoPi * 55.0 * t + 1.0) + 0.15 * std::sin (twoPi * 2500.0 * t)));
        }

        return b;
    }

    Buffer constant (float left, float right, int numSamples)
    {
        Buffer b (2, numSamples);
        juce::FloatVectorOperations::fill (b.getWritePointer (0), left, numSamples);
        juce::FloatVectorOperations::fill (b.getWritePointer (1), right, numSamples);
        return b;
    }

    Buffer process (OmbrelaneAudioProcessor& p, const Buffer& input)
    {
        // processBlock works in place, so this copies the input and the caller's buffer stays
        // usable as the expected signal.
        Buffer b (input);
        juce::MidiBuffer midi;
        p.processBlock (b, midi);
        return b;
    }

    // Uses !=, so -0 matches 0 but a NaN never matches; only the first differing sample is
    // reported.
    void expectBitIdentical (const Buffer& expected, const Buffer& actual, int numChannels = 2)
    {
        ASSERT_EQ (expected.getNumSamples(), actual.getNumSamples());

        for (int ch = 0; ch < numChannels; ++ch)
            for (int i = 0; i < expected.getNumSamples(); ++i)
                if (expected.getSample (ch, i) != actual.getSample (ch, i))
                {
                    ADD_FAILURE() << "channel " << ch << " sample " << i << ": expected " << expected.getSample (ch, i)
                                  << ", got " << actual.getSample (ch, i);
                    return;
                }
    }

    /** The output the signal path must give, built by the test from the engine's
        parts: a compressor block and a low-pass per channel set as the processor's
        parameters say, then (compressed + mix x low band) x (1 + boost). */
    class ReferencePath
    {
    public:
        // Both filters are set for 250 Hz as a fraction of the rate. Parameter 1 feeds the
        // threshold, the compressor mix and the low-band mix. The output gain is the make-up boost
        // plus 1, for example 6 + 1 = 7 with loudestSettings.
        ReferencePath (const float (&values)[5], double rate) : block (rate)
        {
            for (auto& filter : lowPass)
                filter.setup (250.0 / rate);

            block.setMyParameter (dynamicsBlock2::ratioSetting, values[0]);
            block.setMyParameter (dynamicsBlock2::thresholdSetting, EngineSettings::compressorThreshold (values[1]));
            block.setMyParameter (dynamicsBlock2::mixSetting, EngineSettings::compressorMix (values[1]));
            block.setMyParameter (dynamicsBlock2::attackSetting, values[3]);
            block.setMyParameter (dynamicsBlock2::releaseSetting, values[4]);
            lowBandMix = EngineSettings::lowBandMix (values[1]);
            outputGain = EngineSettings::makeUpBoost (values[2]) + 1.0f;
        }

        /** New filters for the new rate, handed the old filters' history. */
        void changeRate (double rate)
        {
            // Re-initialises the compressor for the new rate. Each filter then gets new
            // coefficients but keeps the input and output history of both its sections, which is
            // what RateChangeRedesignsTheLowPassAndKeepsItsHistory expects of the engine.
            block.Init (rate);

            for (auto& filter : lowPass)
            {
                ButterworthLowPass redesigned;
                redesigned.setup (250.0 / rate);

                for (int i = 0; i < 2; ++i)
                {
                    auto& to = redesigned.sections[i];
                    const auto& from = filter.sections[i];
                    to.x1 = from.x1; to.x2 = from.x2; to.y1 = from.y1; to.y2 = from.y2;
                }

                filter = redesigned;
            }
        }

        // The low band is taken from the uncompressed input and the compressor runs in place on
        // both channels together. Each sample then becomes (compressed + lowBandMix * low) *
        // outputGain; the order of these float operations matters for bit identity.
        Buffer process (const Buffer& input)
        {
            Buffer out (input), low (input);

            for (int ch = 0; ch < 2; ++ch)
                lowPass[ch].process (low.getWritePointer (ch), input.getNumSamples());

            block.processBlock (out.getWritePointer (0), out.getWritePointer (1), out.getNumSamples());

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < out.getNumSamples(); ++i)
                    out.setSample (ch, i, (out.getSample (ch, i) + lowBandMix * low.getSample (ch, i)) * outputGain);

            return out;
        }

        // Public so that tests can compare these derived gains with the engine's.
        float lowBandMix, outputGain;

    private:
        dynamicsBlock2 block;
        ButterworthLowPass lowPass[2];
    };

    // Threshold 0 and MakeUpGain 1: the most low band and the largest output gain.
    const float loudestSettings[] = { 0.2f, 0.0f, 1.0f, 0.18f, 0.55f };
    // A compressing ratio on the full path, half threshold, a little boost.
    const float compressingSettings[] = { 0.7f, 0.5f, 0.25f, 0.0f, 1.0f };
}

//==============================================================================
TEST (SignalPathSwitch, ProcessesOnlyAboveHalf)
{
    // Threshold 1, MakeUpGain 1: the compressor is transparent and no low band is
    // added, so a processed block comes out exactly seven times louder.
    const std::pair<float, bool> cases[] = {
        { 0.5f, false }, { std::nextafter (0.5f, 1.0f), true }, { 0.0f, false }, { 1.0f, true },
        { -1.0f, false }, { 1.7f, true }, { std::nanf (""), false },
    };

    // The switch processes only when strictly above 0.5. The float just above 0.5 and the
    // out-of-range 1.7 process. 0.5, 0, -1 and NaN, which fails any comparison, pass the input
    // through bit for bit.
    for (auto [onOff, processes] : cases)
    {
        SCOPED_TRACE (onOff);
        auto p = makeProcessor();
        setParameters (*p, { 0.2f, 1.0f, 1.0f, 0.18f, 0.55f });
        p->setParameter (mainOnOffParam, onOff);

        const auto input = music (512);
        auto expected = input;

        if (processes)
            expected.applyGain (7.0f);

        expectBitIdentical (expected, process (*p, input));
    }
}

TEST (SignalPathSwitch, OneInputChannelIsNeverProcessed)
{
    for (float onOff : { 1.0f, 0.0f })
    {
        SCOPED_TRACE (onOff);
        auto p = makeProcessor (1);
        ASSERT_EQ (p->getTotalNumInputChannels(), 1);
        ASSERT_EQ (p->getTotalNumOutputChannels(), 2);
        setParameters (*p, loudestSettings);
        p->setParameter (mainOnOffParam, onOff);

        for (int block = 0; block < 4; ++block)
        {
            const auto input = music (256, block * 256); // channel 1 holds junk: it is no input
            const auto output = process (*p, input);

            for (int i = 0; i < 256; ++i)
            {
                // The left channel passes through untouched whichever way the switch is set, and
                // the right output is zeroed rather than copied from the junk.
                ASSERT_EQ (output.getSample (0, i), input.getSample (0, i)) << i;
                ASSERT_EQ (output.getSample (1, i), 0.0f) << i;
            }
        }

        // With one input the meters are never measured or published, even after four blocks.
        EXPECT_EQ (p->inputLevelLeft.read(), 0.0f);
        EXPECT_EQ (EngineTestAccess::rmsBlockCount (*p), 0);
    }
}

TEST (SignalPathSwitch, SwitchingOffFreezesEverythingAndOnContinues)
{
    auto switched = makeProcessor();
    auto uninterrupted = makeProcessor();

    // Both processors get the same settings and the same input up to the switch.
    for (auto* p : { switched.get(), uninterrupted.get() })
        setParameters (*p, compressingSettings);

    int position = 0;
    auto nextInput = [&position] { auto b = music (300, position); position += 300; return b; };

    for (int block = 0; block < 3; ++block) // blocks 1 and 2 measured, 3 publishes
    {
        const auto input = nextInput();
        expectBitIdentical (process (*uninterrupted, input), process (*switched, input));
    }

    const float levelLeft = switched->inputLevelLeft.read(), levelRight = switched->inputLevelRight.read();
    const float meanGain = switched->meterCompressor->meanGain.read();
    ASSERT_GT (levelLeft, 0.0f);

    switched->setParameter (mainOnOffParam, 0.0f);

    for (int block = 0; block < 5; ++block)
    {
        // While the switch is off, loud constants of opposite sign pass unchanged and must leave
        // the meters and the compressor's gain frozen.
        const auto loud = constant (0.9f, -0.9f, 200);
        expectBitIdentical (loud, process (*switched, loud));
    }

    EXPECT_EQ (switched->inputLevelLeft.read(), levelLeft);
    EXPECT_EQ (switched->inputLevelRight.read(), levelRight);
    EXPECT_EQ (switched->meterCompressor->meanGain.read(), meanGain);

    switched->setParameter (mainOnOffParam, 1.0f);

    // Filters, compressor states and the metering schedule go on where they stopped.
    for (int block = 0; block < 4; ++block)
    {
        const auto input = nextInput();
        // uninterrupted never saw the loud blocks, so a match means those blocks touched no
        // filter, compressor or meter state.
        expectBitIdentical (process (*uninterrupted, input), process (*switched, input));
        EXPECT_EQ (switched->inputLevelLeft.read(), uninterrupted->inputLevelLeft.read());
        EXPECT_EQ (switched->meterCompressor->meanGain.read(), uninterrupted->meterCompressor->meanGain.read());
    }
}

//==============================================================================
TEST (SignalPathMeters, PublishTheMeanOfTwoBlocksEveryThirdBlock)
{
    // Compressing with a large output gain: the meters still show the input.
    auto p = makeProcessor();
    setParameters (*p, { 0.9f, 0.0f, 1.0f, 0.0f, 0.5f });

    struct Step { float left, right; int numSamples; float publishedLeft, publishedRight; };
    // Two blocks are measured and the third only publishes the mean of their RMS values. Blocks 1
    // and 2 give (0.2 + 0.6) / 2 = 0.4 left and 0.2 right, published at block 3. Blocks 4 and 5
    // give 0.2 and 0.6 at block 6. Blocks 7 and 8 give (0 + 0.5) / 2 = 0.25 and 0.1 at block 9.
    // Block 2's 100 samples show that the mean is taken per block, not per sample.
    const Step steps[] = {
        { 0.2f, 0.1f, 64,  0.0f, 0.0f },
        { 0.6f, 0.3f, 100, 0.0f, 0.0f },
        { 0.9f, 0.9f, 64,  0.4f, 0.2f },   // publishes, is not measured itself
        { 0.1f, 0.5f, 64,  0.4f, 0.2f },
        { 0.3f, 0.7f, 32,  0.4f, 0.2f },
        { 0.0f, 0.0f, 64,  0.2f, 0.6f },
        { 0.8f, 0.4f, 0,   0.2f, 0.6f },   // an empty block counts as level 0
        { 0.5f, 0.2f, 16,  0.2f, 0.6f },
        { 0.0f, 0.0f, 16,  0.25f, 0.1f },
    };

    for (size_t i = 0; i < std::size (steps); ++i)
    {
        SCOPED_TRACE (i + 1);
        const auto& s = steps[i];
        process (*p, constant (s.left, s.right, s.numSamples));
        // A published value holds until the next publication.
        EXPECT_NEAR (p->inputLevelLeft.read(), s.publishedLeft, 1e-6f);
        EXPECT_NEAR (p->inputLevelRight.read(), s.publishedRight, 1e-6f);
    }
}

TEST (SignalPathMeters, FullScaleSineReadsAboutPointSevenOhSevenOne)
{
    auto p = makeProcessor();

    for (int block = 0; block < 3; ++block)
    {
        // 441 samples are ten whole periods of 1 kHz at 44.1 kHz, so each block's RMS is that of a
        // full sine, 1 / sqrt(2); the right channel is shifted by one radian.
        Buffer b (2, 441);
        for (int i = 0; i < 441; ++i)
            for (int ch = 0; ch < 2; ++ch)
                b.setSample (ch, i, (float) std::sin (twoPi * 1000.0 * (block * 441 + i) / 44100.0 + ch));
        // Blocks 1 and 2 are measured and block 3 publishes.
        process (*p, b);
    }

    EXPECT_NEAR (p->inputLevelLeft.read(), 0.70710678f, 1e-4f);
    EXPECT_NEAR (p->inputLevelRight.read(), 0.70710678f, 1e-4f);
}

TEST (SignalPathMeters, PrepareAndReleaseRestartTheSchedule)
{
    using Restart = void (*) (OmbrelaneAudioProcessor&);
    const std::pair<const char*, Restart> restarts[] = {
        { "prepareToPlay",    [] (OmbrelaneAudioProcessor& p) { p.prepareToPlay (44100.0, 512); } },
        { "releaseResources", [] (OmbrelaneAudioProcessor& p) { p.releaseResources(); } },
    };

    for (auto [name, restart] : restarts)
    {
        SCOPED_TRACE (name);
        auto p = makeProcessor();

        for (int block = 0; block < 3; ++block)
            process (*p, constant (0.5f, 0.5f, 64));

        ASSERT_NEAR (p->inputLevelLeft.read(), 0.5f, 1e-6f);
        process (*p, constant (0.5f, 0.5f, 64)); // measured: one block summed

        // The restart comes mid-schedule, with one block already summed.
        restart (*p);
        EXPECT_EQ (p->inputLevelLeft.read(), 0.0f);
        EXPECT_EQ (p->inputLevelRight.read(), 0.0f);
        EXPECT_EQ (EngineTestAccess::rmsSumLeft (*p), 0.0f);
        EXPECT_EQ (EngineTestAccess::rmsBlockCount (*p), 0);

        process (*p, constant (0.2f, 0.2f, 64));
        process (*p, constant (0.4f, 0.4f, 64));
        EXPECT_EQ (p->inputLevelLeft.read(), 0.0f); // the old count would have published here
        process (*p, constant (0.9f, 0.9f, 64));
        // After the restart, 0.2 and 0.4 are the measured pair, so the third block publishes their
        // mean, 0.3.
        EXPECT_NEAR (p->inputLevelLeft.read(), 0.3f, 1e-6f);
    }
}

//==============================================================================
TEST (SignalPathOutput, FactoryProgramLeavesTheSignalUnchanged)
{
    auto p = makeProcessor();
    int position = 0;

    // The sizes include 1 and 0 and the positions carry on, so the factory program must pass
    // blocks of any length unchanged.
    for (int size : { 512, 1, 777, 0, 2048 })
    {
        auto input = music (size, position);
        input.applyGain (1.5f); // above the threshold too
        expectBitIdentical (input, process (*p, input));
        position += size;
    }
}

TEST (SignalPathOutput, FactoryProgramLeavesSubnormalSamplesUnchanged)
{
    // Subnormal samples of both signs, the smallest and the largest among them,
    // and a few normal ones, in blocks of several lengths.
    auto p = makeProcessor();
    // A fixed seed makes the samples the same on every run.
    std::mt19937 random (7u);
    const float smallest = std::numeric_limits<float>::denorm_min();
    const float largest = std::nextafter (std::numeric_limits<float>::min(), 0.0f);

    auto bitsOf = [] (float x) { std::uint32_t b; std::memcpy (&b, &x, sizeof b); return b; };

    for (int size : { 512, 1, 8192, 3000 })
    {
        SCOPED_TRACE (size);
        Buffer input (2, size);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < size; ++i)
            {
                const float sign = (random() & 1) != 0 ? -1.0f : 1.0f;
                const unsigned pick = random() % 16;
                // One pick in sixteen is the smallest subnormal, one the largest, and one the
                // normal 0.25. Otherwise the sample is a mantissa from 1 to 1.999 scaled by 2^-127
                // down to 2^-148, which is always below the smallest normal, 2^-126.
                const float magnitude = pick == 0 ? smallest
                                      : pick == 1 ? largest
                                      : pick == 2 ? 0.25f
                                      : std::ldexp (1.0f + (float) (random() % 1000) / 1000.0f, -127 - (int) (random() % 22));
                input.setSample (ch, i, sign * magnitude);
            }

        const auto output = process (*p, input);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < size; ++i)
                ASSERT_EQ (bitsOf (output.getSample (ch, i)), bitsOf (input.getSample (ch, i)))
                    << "channel " << ch << " sample " << i << ": " << input.getSample (ch, i);
    }
}

TEST (SignalPathOutput, EqualsCompressedPlusLowBandTimesOutputGain)
{
    struct Case { const char* what; const float (*settings)[5]; double rate; };
    // Each group of settings is run at two rates, because the low-pass design depends on the rate.
    const Case cases[] = {
        { "threshold 0, make-up 1", &loudestSettings, 44100.0 },
        { "threshold 0, make-up 1", &loudestSettings, 48000.0 },
        { "compressing",            &compressingSettings, 44100.0 },
        { "compressing",            &compressingSettings, 96000.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.what << " at " << c.rate);
        const auto& settings = *c.settings;
        auto p = makeProcessor (2, c.rate);
        setParameters (*p, settings);
        ReferencePath reference (settings, c.rate);

        // loudestSettings give fixed gains: a low-band mix of 0.07, a boost of 6 and an output
        // gain of 7.
        if (c.settings == &loudestSettings)
        {
            EXPECT_EQ (p->lowBandMix.read(), 0.07f);
            EXPECT_EQ (p->makeUpBoost.read(), 6.0f);
            EXPECT_EQ (reference.outputGain, 7.0f);
        }

        int position = 0;

        // The sizes include 0 and 1 and the positions carry on, so state must carry across blocks
        // of any length; the output gain is checked after every block.
        for (int size : { 512, 300, 1, 0, 1024, 333 })
        {
            const auto input = music (size, position, c.rate);
            expectBitIdentical (reference.process (input), process (*p, input));
            EXPECT_EQ (EngineTestAccess::outputGain (*p), reference.outputGain);
            position += size;
        }
    }
}

TEST (SignalPathOutput, BlockLongerThanAnnouncedIsProcessedWhole)
{
    // The processor is prepared for blocks of 64, then given blocks of up to 100000, which must be
    // processed whole and match the reference.
    auto p = makeProcessor (2, 44100.0, 64);
    setParameters (*p, compressingSettings);
    ReferencePath reference (compressingSettings, 44100.0);

    for (int size : { 64, 8192, 100000 })
    {
        const auto input = music (size);
        expectBitIdentical (reference.process (input), process (*p, input));
    }
}

TEST (SignalPathOutput, FiniteAtAnySampleRate)
{
    // At 500 Hz and below, 250 Hz is at or above half the rate. Rates that are
    // no positive number (a host that never says, or says nonsense) are here too.
    const double rates[] = { 1.0, 100.0, 499.0, 500.0, 500.00001, 501.0, 1000.0, 8000.0, 44100.0, 192000.0,
                             1e12, std::numeric_limits<double>::max(),
                             0.0, -44100.0, std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN() };
    std::mt19937 random (11u);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);

    auto processNoise = [&random, &noise] (OmbrelaneAudioProcessor& p, int numBlocks)
    {
        for (int block = 0; block < numBlocks; ++block)
        {
            Buffer b (2, 512);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 512; ++i)
                    b.setSample (ch, i, noise (random));

            const auto output = process (p, b);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 512; ++i)
                    ASSERT_TRUE (std::isfinite (output.getSample (ch, i))) << "block " << block << ", channel " << ch << ", sample " << i;
        }
    };

    for (double rate : rates)
        for (bool from44100 : { false, true })
        {
            SCOPED_TRACE (testing::Message() << "rate " << rate << (from44100 ? ", after 44.1 kHz" : ""));
            // The processor is either prepared at the odd rate from the start or switched to it
            // after 20 noisy blocks at 44.1 kHz. This covers both a fresh design and a redesign
            // with filled filter history.
            auto p = makeProcessor (2, from44100 ? 44100.0 : rate);
            setParameters (*p, loudestSettings);
            p->setParameter (0, 0.8f); // and compressing, on the full path

            if (from44100)
            {
                processNoise (*p, 20);
                p->setPlayConfigDetails (2, 2, rate, 512);
                p->prepareToPlay (rate, 512);
            }

            // 300 blocks of 512 are 153600 samples, long enough for an unstable filter to grow
            // past any finite value.
            processNoise (*p, 300);
        }
}

TEST (SignalPathOutput, RateChangeRedesignsTheLowPassAndKeepsItsHistory)
{
    auto p = makeProcessor (2, 44100.0);
    setParameters (*p, loudestSettings);
    ReferencePath reference (loudestSettings, 44100.0);

    const auto first = music (1000);
    expectBitIdentical (reference.process (first), process (*p, first));

    p->setPlayConfigDetails (2, 2, 48000.0, 512);
    p->prepareToPlay (48000.0, 512);
    // The reference keeps the filter history across the rate change, so bit identity shows that
    // the engine does the same.
    reference.changeRate (48000.0);

    const auto second = music (1000, 1000);
    expectBitIdentical (reference.process (second), process (*p, second));
}

TEST (SignalPathOutput, NonFiniteInputSpoilsOnlyItsOwnBlock)
{
    for (float bad : { std::nanf (""), INFINITY, -INFINITY })
    {
        SCOPED_TRACE (bad);
        auto p = makeProcessor();
        setParameters (*p, compressingSettings);

        int position = 0;
        process (*p, music (512, position));
        position += 512;

        auto spoiled = music (512, position);
        // One bad sample per channel, at different positions.
        spoiled.setSample (0, 100, bad);
        spoiled.setSample (1, 300, bad);
        process (*p, spoiled);
        position += 512;

        // A processor that only ever saw the good signal that follows.
        auto fresh = makeProcessor();
        setParameters (*fresh, compressingSettings);

        Buffer afterwards, freshOut;

        // 200 blocks of 512 are 102400 samples, about 2.3 s at 44.1 kHz.
        for (int block = 0; block < 200; ++block, position += 512)
        {
            const auto input = music (512, position);
            afterwards = process (*p, input);
            freshOut = process (*fresh, input);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 512; ++i)
                    ASSERT_TRUE (std::isfinite (afterwards.getSample (ch, i))) << "block " << block;

            // The meters and both compressors' mean gains must also stay finite after the bad
            // block.
            ASSERT_TRUE (std::isfinite (p->inputLevelLeft.read()));
            ASSERT_TRUE (std::isfinite (p->inputLevelRight.read()));
            ASSERT_TRUE (std::isfinite (p->meterCompressor->meanGain.read()));
            ASSERT_TRUE (std::isfinite (p->compressor->meanGain.read()));
        }

        // Two seconds later the difference has died away.
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                ASSERT_NEAR (afterwards.getSample (ch, i), freshOut.getSample (ch, i), 1e-5f) << i;
    }
}

//==============================================================================
// The processor's use of its low-split filters; the filter itself is tested in
// ButterworthLowPassTest.cpp.
TEST (SignalPathLowSplit, SilenceAfterLoudInputLeavesNoSubnormalHistory)
{
    // Left alone, the history decays into a limit cycle of subnormal values
    // after a second or two of silence, and stays there.
    auto p = makeProcessor();
    setParameters (*p, loudestSettings);

    // 86 blocks of 512 are 44032 samples.
    for (int block = 0; block < 86; ++block) // about a second
        process (*p, music (512, block * 512));

    const Buffer silence (constant (0.0f, 0.0f, 512));

    for (int block = 0; block < 860; ++block) // about ten seconds
    {
        process (*p, silence);

        // Every section of both filters is checked after every block, so a subnormal value at any
        // point in the ten seconds fails.
        for (int channel : { 0, 1 })
            for (const auto& s : EngineTestAccess::lowSplitFilter (*p, channel).sections)
                for (double value : { s.x1, s.x2, s.y1, s.y2 })
                    ASSERT_NE (std::fpclassify (value), FP_SUBNORMAL) << "after " << block + 1 << " blocks of silence";
    }
}

TEST (SignalPathLowSplit, BothFiltersHaveTheDesignFor250HzAtTheProcessorsRate)
{
    for (double rate : { 22050.0, 44100.0, 48000.0, 96000.0 })
    {
        auto p = makeProcessor (2, rate);
        // One short silent block, so that the processor has run at this rate before its
        // coefficients are read.
        process (*p, constant (0.0f, 0.0f, 16));

        ButterworthLowPass expected;
        expected.setup (250.0 / rate);

        for (int channel : { 0, 1 })
            for (int s = 0; s < 2; ++s)
            {
                const auto& a = EngineTestAccess::lowSplitFilter (*p, channel).sections[s];
                const auto& e = expected.sections[s];
                // The coefficients must be exactly equal, so the engine's design must be the same
                // computation as setup (250 / rate).
                EXPECT_TRUE (a.b0 == e.b0 && a.b1 == e.b1 && a.b2 == e.b2 && a.a1 == e.a1 && a.a2 == e.a2)
                    << "channel " << channel << ", section " << s << " at " << rate;
            }
    }
}
