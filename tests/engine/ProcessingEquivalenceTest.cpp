// Differential tests: the engine's fast processing against plain
// sample-by-sample loops of the same algorithms. The compressor's fast pass
// (CompressorLanes, two blocks side by side) is checked against the blocks'
// own sample loop, dynamicsBlock2::processBlock; the processor's signal path
// against a reference path kept here in the test, which runs that same loop.
// Outputs, states, meanGain and the published meter values must agree bit for
// bit, over random blocks of every length, random settings and awkward inputs
// (silence, values in the denormal range, huge values). Everything runs in the
// thread's default IEEE mode, subnormals and all, except the compressor cases
// that set flush-to-zero themselves, as some hosts do, for both sides.

#include <gtest/gtest.h>

#include "ButterworthLowPass.h"
#include "CompressorLanes.h"
#include "EngineTestAccess.h"
#include "OmbrelaneAudioProcessor.h"
#include "dynamicsBlock2.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace
{
    using Buffer = juce::AudioBuffer<float>;

    // Returns the raw bit pattern through memcpy, so comparisons tell +0 from -0 and one NaN
    // payload from another, which == on floats would not.
    std::uint32_t bitsOf (float x)
    {
        std::uint32_t b;
        std::memcpy (&b, &x, sizeof b);
        return b;
    }

    // The double twin, used on the filter histories, which are held in double.
    std::uint64_t bitsOf (double x)
    {
        std::uint64_t b;
        std::memcpy (&b, &x, sizeof b);
        return b;
    }

    /** Equal bits; two NaNs count as equal (their payloads are not behaviour). */
    template <typename T>
    bool sameValue (T a, T b)
    {
        // Bitwise equality alone would fail two NaNs with different payloads, hence the isnan
        // check; a NaN against a number still fails.
        return bitsOf (a) == bitsOf (b) || (std::isnan (a) && std::isnan (b));
    }

    /** As sameValue, but +0 and -0 count as equal too. */
    bool sameUpToTheSignOfZero (float a, float b)
    {
        // a == b holds for +0 against -0, so only the zero's sign is forgiven; NaN against NaN
        // still passes through sameValue.
        return a == b || sameValue (a, b);
    }

    //==============================================================================
    /** The fast pass over one stereo block, as the processor's signal path runs
        it: the applied block's factors go into the samples, the measured block
        only advances its states and meanGain. */
    void runFastPass (dynamicsBlock2& applied, dynamicsBlock2& measured, float* left, float* right, int numSamples)
    {
        // Both blocks begin together and share one CompressorLanes, so every frame's linked level
        // feeds both lanes.
        CompressorLanes lanes (applied.beginBlock(), measured.beginBlock());

        // Walks the block in chunks of chunkSize; the last count is the remainder, and a 0-sample
        // block skips the loop and only calls endBlock with 0.
        for (int start = 0; start < numSamples; start += CompressorLanes::chunkSize)
        {
            const int count = std::min (CompressorLanes::chunkSize, numSamples - start);
            float* chunkLeft = left + start;
            float* chunkRight = right + start;

            // All levels of a chunk are tracked before any gain is applied, since applyGains then
            // works over the whole chunk.
            for (int k = 0; k < count; ++k)
                lanes.track (k, CompressorLanes::linkedLevel (chunkLeft[k], chunkRight[k]));

            // The callback gets a run of frames with their factors; only the first numFrames of
            // the four stored factors are used, so numFrames must not exceed 4.
            lanes.applyGains (count, [chunkLeft, chunkRight] (int frame, int numFrames, Floats4 factors)
            {
                float factor[4];
                factors.store (factor);

                for (int i = 0; i < numFrames; ++i)
                {
                    chunkLeft[frame + i] = chunkLeft[frame + i] * factor[i];
                    chunkRight[frame + i] = chunkRight[frame + i] * factor[i];
                }
            });
        }

        // The lane results go back into each block, which updates its states and meanGain from the
        // sum of gains over numSamples.
        applied.endBlock (lanes.appliedStates(), lanes.appliedSumOfGains(), numSamples);
        measured.endBlock (lanes.measuredStates(), lanes.measuredSumOfGains(), numSamples);
    }

    /** The low-pass's two direct-form I sections, one sample after the other.
        After each block it sets subnormal history values to 0, as the engine
        does, unless told not to. */
    struct ReferenceLowPass
    {
        // One section's history: the last two inputs and the last two outputs, kept in double.
        struct Section { double x1 = 0, x2 = 0, y1 = 0, y2 = 0; };
        Section sections[2];
        bool flushesSubnormalHistory = true;

        void process (const ButterworthLowPass& design, float* samples, int numSamples)
        {
            for (int i = 0; i < numSamples; ++i)
            {
                // Section 0's output becomes section 1's input, so the two sections run in
                // cascade.
                double x = samples[i];

                for (int s = 0; s < 2; ++s)
                {
                    const auto& c = design.sections[s];
                    auto& h = sections[s];
                    const double y = c.b0 * x + c.b1 * h.x1 + c.b2 * h.x2 - c.a1 * h.y1 - c.a2 * h.y2;
                    // The history shifts only after y is computed: x2 takes the old x1 before x1
                    // takes the new input.
                    h.x2 = h.x1; h.x1 = x;
                    h.y2 = h.y1; h.y1 = y;
                    x = y;
                }

                // The cascade runs in double and rounds to float only when writing back.
                samples[i] = (float) x;
            }

            // A non-finite value in any of a section's four history values clears all four, so a
            // NaN or infinity in one block does not carry into the next.
            for (auto& h : sections)
                if (! (std::isfinite (h.x1) && std::isfinite (h.x2) && std::isfinite (h.y1) && std::isfinite (h.y2)))
                    h.x1 = h.x2 = h.y1 = h.y2 = 0.0;

            // Flushing happens once per block, after the non-finite check, not per sample, so
            // subnormals inside the block still flow through the arithmetic.
            if (flushesSubnormalHistory)
                for (auto& h : sections)
                    for (double* value : { &h.x1, &h.x2, &h.y1, &h.y2 })
                        if (std::fpclassify (*value) == FP_SUBNORMAL)
                            *value = 0.0;
        }

        // Lets a test check that its fixture actually drove some history value into the subnormal
        // range.
        bool holdsSubnormals() const
        {
            for (const auto& h : sections)
                for (double value : { h.x1, h.x2, h.y1, h.y2 })
                    if (std::fpclassify (value) == FP_SUBNORMAL)
                        return true;

            return false;
        }
    };

    /** The processor's signal path with copies of the input, per-channel
        filtering, both compressors on their own buffers and the mix loop. */
    struct ReferenceSignalPath
    {
        // The blocks' own sample loop, run with the engine's blocks' settings.
        dynamicsBlock2 compressor { 44100.0 }, meterCompressor { 44100.0 };
        // One filter per channel, each keeping its own history across blocks.
        ReferenceLowPass lowPass[2];
        float inputLevelLeft = 0, inputLevelRight = 0, rmsSumLeft = 0, rmsSumRight = 0;
        int rmsBlockCount = 0;

        /** The same ten settings as the engine's block: the rate changes no coefficient. */
        static void takeSettings (dynamicsBlock2& block, const dynamicsBlock2& from)
        {
            // All numSettings entries are copied by index, so the reference block ends up with
            // exactly the engine block's current settings.
            for (int i = 0; i < dynamicsBlock2::numSettings; ++i)
                block.setMyParameter (i, from.getSetting (i));
        }

        void resetMetering()
        {
            inputLevelLeft = inputLevelRight = rmsSumLeft = rmsSumRight = 0.0f;
            rmsBlockCount = 0;
        }

        // Mirrors one engine block: metering, copies, low-pass on one copy, both compressors, then
        // the mix; the low band is filtered from a copy because the compressor then rewrites
        // buffer in place.
        void process (OmbrelaneAudioProcessor& p, Buffer& buffer)
        {
            const int n = buffer.getNumSamples();
            const float mix = p.lowBandMix.read();
            const float gain = p.makeUpBoost.read() + 1.0f;

            // Metering cycle, traced from rmsBlockCount 0: blocks one and two add their RMS and
            // raise the count to 1 and 2; block three measures nothing, publishes each sum halved
            // as the level and starts over.
            if (rmsBlockCount > 1)
            {
                inputLevelLeft = rmsSumLeft / 2.0f;
                inputLevelRight = rmsSumRight / 2.0f;
                rmsSumLeft = rmsSumRight = 0.0f;
                rmsBlockCount = 0;
            }
            else
            {
                // A NaN or infinite RMS from non-finite input adds 0 instead of poisoning the sum.
                auto finiteOrZero = [] (float level) { return std::isfinite (level) ? level : 0.0f; };
                rmsSumLeft += finiteOrZero (buffer.getRMSLevel (0, 0, n));
                rmsSumRight += finiteOrZero (buffer.getRMSLevel (1, 0, n));
                ++rmsBlockCount;
            }

            // Both copies get at least one sample, so a block of length 0 still has two-channel
            // buffers; copyFrom with n 0 then copies nothing.
            Buffer meterCopy (2, juce::jmax (n, 1)), low (2, juce::jmax (n, 1));

            for (int ch = 0; ch < 2; ++ch)
            {
                meterCopy.copyFrom (ch, 0, buffer, ch, 0, n);
                low.copyFrom (ch, 0, buffer, ch, 0, n);
            }

            ButterworthLowPass design; // the engine's design step, which these tests do not replace
            // The cutoff goes in as a fraction of the current sample rate, e.g. 250 Hz at 44100 Hz
            // gives about 0.00567, and it is recomputed each block, so a new rate after prepare
            // takes effect at once.
            design.setup (p.lowCrossoverHz / p.getSampleRate());

            for (int ch = 0; ch < 2; ++ch)
                lowPass[ch].process (design, low.getWritePointer (ch), n);

            // Settings are taken anew in every block, so a setting changed directly on an engine
            // block applies to the reference from that same block on.
            takeSettings (compressor, *p.compressor);
            takeSettings (meterCompressor, *p.meterCompressor);
            compressor.processBlock (buffer.getWritePointer (0), buffer.getWritePointer (1), n);
            // The meter compressor runs on its own copy whose samples are thrown away; only its
            // states and meanGain are compared.
            meterCompressor.processBlock (meterCopy.getWritePointer (0), meterCopy.getWritePointer (1), n);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < n; ++i)
                {
                    // Each output is low band times mix plus the compressed sample, then times the
                    // gain; e.g. low 0.2, mix 0.5, compressed 0.1 and boost 1 give (0.1 + 0.1) * 2
                    // = 0.4.
                    const float x = low.getSample (ch, i) * mix + buffer.getSample (ch, i);
                    buffer.setSample (ch, i, x * gain);
                }
        }
    };

    //==============================================================================
    enum class Signal { loud, quiet, silence, denormalRange, huge, spiky, nonFinite };

    struct SignalMaker
    {
        // A fixed seed, so every run draws the same blocks, lengths and setting changes, and a
        // failure can be repeated.
        std::mt19937 random { 20240611u };

        float uniform (float lo, float hi) { return std::uniform_real_distribution<float> (lo, hi) (random); }

        float sample (Signal kind)
        {
            // The sign is drawn for every kind, used or not, so each sample consumes a random
            // value first; changing that would shift every later draw.
            const float sign = (random() & 1) != 0 ? 1.0f : -1.0f;

            switch (kind)
            {
                case Signal::loud:          return uniform (-1.2f, 1.2f);
                case Signal::quiet:         return uniform (-1e-3f, 1e-3f);
                case Signal::silence:       return (random() & 7) == 0 ? -0.0f : 0.0f;
                // A mantissa in [0.5, 1) times 2^-120 down to 2^-149 spans values just above the
                // smallest normal float, 2^-126, down through the subnormals to values that may
                // round to 0.
                case Signal::denormalRange: return sign * std::ldexp (uniform (0.5f, 1.0f), -(int) (random() % 30) - 120);
                // Exponents 60 to 127 with a mantissa below 1 stay below 2^127, so huge values are
                // still finite.
                case Signal::huge:          return sign * std::ldexp (uniform (0.5f, 1.0f), 60 + (int) (random() % 68));
                case Signal::spiky:         return (random() % 50) == 0 ? sign * uniform (0.5f, 4.0f) : uniform (-0.01f, 0.01f);
                case Signal::nonFinite:
                    // One draw in 40 gives NaN, one gives plus or minus infinity, the other 38 a
                    // plain value in [-1, 1].
                    switch (random() % 40)
                    {
                        case 0:  return std::numeric_limits<float>::quiet_NaN();
                        case 1:  return sign * std::numeric_limits<float>::infinity();
                        default: return uniform (-1.0f, 1.0f);
                    }
            }

            return 0.0f;
        }

        Signal anyFiniteSignal()
        {
            // loud is listed twice, so it is chosen two times in seven and each other kind one
            // time in seven.
            const Signal kinds[] = { Signal::loud, Signal::loud, Signal::quiet, Signal::silence,
                                     Signal::denormalRange, Signal::huge, Signal::spiky };
            return kinds[random() % std::size (kinds)];
        }

        int blockLength()
        {
            // Edge lengths: zero, the smallest blocks, and one below, at and one above 64, 128 and
            // 512, plus 4095 and 4096.
            const int lengths[] = { 0, 1, 2, 3, 4, 5, 7, 63, 64, 65, 127, 128, 129, 511, 512, 513, 4095, 4096 };

            // Half the time an edge length, otherwise any length from 0 to 4096.
            if ((random() & 1) != 0)
                return lengths[random() % std::size (lengths)];

            return (int) (random() % 4097);
        }

        Buffer block (int numSamples, Signal kind)
        {
            Buffer b (2, numSamples);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < numSamples; ++i)
                    b.setSample (ch, i, sample (kind));

            return b;
        }
    };

    /** Settings on both the basic and the full path (ratio factor above 1 and
        below 0, a ceiling, a gate, trim and mix), as (index, value) pairs. */
    struct SettingsCase
    {
        const char* name;
        std::vector<std::pair<int, float>> settings;
    };

    // Each case lists only the settings it changes from a fresh block's values; defaults changes
    // none, and the last case puts values outside 0 to 1.
    const SettingsCase settingsCases[] = {
        { "defaults", {} },
        { "basic, ratio 0.4", { { 0, 0.5f }, { 1, 0.4f }, { 3, 0.0f } } },
        { "basic, ratio 0.6, slow", { { 0, 0.3f }, { 1, 0.6f }, { 3, 0.9f }, { 4, 1.0f } } },
        { "full, ratio factor above 1", { { 0, 0.3f }, { 1, 0.7f }, { 3, 0.1f }, { 4, 0.2f } } },
        { "full, ratio factor 17", { { 0, 0.0f }, { 1, 1.0f } } },
        { "full, negative ratio factor", { { 0, 0.376f }, { 1, 0.0f } } },
        { "full, negative ratio, threshold 0.9", { { 0, 0.9f }, { 1, 0.05f } } },
        { "full, ceiling", { { 0, 0.6f }, { 1, 0.4f }, { 5, 0.5f } } },
        { "full, low ceiling", { { 0, 0.2f }, { 1, 0.7f }, { 5, 0.0f } } },
        { "full, gate", { { 0, 0.5f }, { 1, 0.5f }, { 6, 0.5f }, { 7, 0.3f }, { 8, 0.9f } } },
        { "full, gate and ceiling", { { 1, 0.8f }, { 5, 0.9f }, { 6, 0.021f }, { 7, 1.0f }, { 8, 0.0f } } },
        { "basic, trim and half mix", { { 0, 0.5f }, { 1, 0.4f }, { 2, 0.5f }, { 9, 0.5f } } },
        { "basic, negative mix", { { 0, 0.1f }, { 1, 0.5f }, { 9, -0.5f } } },
        { "full, negative mix", { { 0, 0.1f }, { 1, 0.7f }, { 9, -0.5f } } },
        { "out of range values", { { 0, 1.7f }, { 1, 2.5f }, { 3, -0.5f }, { 4, 3.0f }, { 9, 1.5f } } },
    };

    // Settings apply in the order listed, so a repeated index would leave its last value.
    void applySettings (dynamicsBlock2& block, const SettingsCase& c)
    {
        for (const auto& [index, value] : c.settings)
            block.setMyParameter (index, value);
    }

    /** The partner of a settings case in the fast pass's other lanes: the next case of the table. */
    const SettingsCase& partnerOf (const SettingsCase& c)
    {
        // The case's own index plus one, wrapping: the last case, index 14, pairs with defaults at
        // index 0.
        return settingsCases[(size_t) (&c - settingsCases + 1) % std::size (settingsCases)];
    }

    /** Changes one setting at random, as the editor or a test would between blocks. */
    void changeOneSetting (std::initializer_list<dynamicsBlock2*> blocks, SignalMaker& maker)
    {
        // Every block gets the same index and value, so both sides keep identical settings; one
        // draw in eight goes outside 0 to 1, into [-0.5, 1.5).
        const int index = (int) (maker.random() % dynamicsBlock2::numSettings);
        const float value = (maker.random() % 8) == 0 ? maker.uniform (-0.5f, 1.5f) : maker.uniform (0.0f, 1.0f);

        for (auto* block : blocks)
            block->setMyParameter (index, value);
    }

    std::string describe (const SettingsCase& c, int blockIndex, int length)
    {
        std::ostringstream s;
        s << c.name << ", block " << blockIndex << " of " << length << " samples";
        return s.str();
    }

    void expectSameStates (const dynamicsBlock2& expected, const dynamicsBlock2& actual, const std::string& where)
    {
        EXPECT_TRUE (sameValue (expected.envelope, actual.envelope)) << where << ": envelope " << expected.envelope << " vs " << actual.envelope;
        EXPECT_TRUE (sameValue (expected.peakHold, actual.peakHold)) << where << ": peakHold " << expected.peakHold << " vs " << actual.peakHold;
        EXPECT_TRUE (sameValue (expected.gateEnvelope, actual.gateEnvelope)) << where << ": gateEnvelope " << expected.gateEnvelope << " vs " << actual.gateEnvelope;
        EXPECT_TRUE (sameValue (expected.meanGain.read(), actual.meanGain.read())) << where << ": meanGain " << expected.meanGain.read() << " vs " << actual.meanGain.read();
    }

    /** True when all samples agree; otherwise reports the first difference. */
    bool expectSameSamples (const Buffer& expected, const Buffer& actual, const std::string& where,
                            bool (*same) (float, float) = sameValue<float>)
    {
        // Walks expected's length on both channels and stops at the first mismatch, so one fault
        // does not flood the log.
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < expected.getNumSamples(); ++i)
                if (! same (expected.getSample (ch, i), actual.getSample (ch, i)))
                {
                    ADD_FAILURE() << where << ": channel " << ch << " sample " << i << " expected "
                                  << expected.getSample (ch, i) << ", got " << actual.getSample (ch, i);
                    return false;
                }

        return true;
    }

    //==============================================================================
    /** The fast pass (applied block on `settings`, measured block on its
        partner's) against each block's own sample loop on the same input. */
    void runCompressorCase (const SettingsCase& settings, int numBlocks, bool denormalsFlushed, Signal onlySignal, bool randomSignals)
    {
        // Flush-to-zero is held for the whole case only when asked for, and both the sample loop
        // and the fast pass then run under it.
        const std::unique_ptr<juce::ScopedNoDenormals> flushing (denormalsFlushed ? new juce::ScopedNoDenormals() : nullptr);
        const SettingsCase& partner = partnerOf (settings);
        SignalMaker maker;
        // block and sampleLoop take the settings case, measuredBlock and measuredSampleLoop its
        // partner, so the two lanes of the fast pass run on different settings.
        dynamicsBlock2 block (44100.0), sampleLoop (44100.0);
        dynamicsBlock2 measuredBlock (44100.0), measuredSampleLoop (44100.0);
        applySettings (block, settings);
        applySettings (sampleLoop, settings);
        applySettings (measuredBlock, partner);
        applySettings (measuredSampleLoop, partner);

        for (int b = 0; b < numBlocks; ++b)
        {
            // Blocks 6, 13, 20 and so on change one setting on all four blocks before processing.
            if (b % 7 == 6)
                changeOneSetting ({ &block, &sampleLoop, &measuredBlock, &measuredSampleLoop }, maker);

            const int length = maker.blockLength();
            const Buffer input = maker.block (length, randomSignals ? maker.anyFiniteSignal() : onlySignal);
            // Each side gets its own copy of the same input; measuredCopy's samples are never
            // checked, only the measured block's states.
            Buffer expected (input), actual (input), measuredCopy (input);
            const auto where = describe (settings, b, length);

            sampleLoop.processBlock (expected.getWritePointer (0), expected.getWritePointer (1), length);
            measuredSampleLoop.processBlock (measuredCopy.getWritePointer (0), measuredCopy.getWritePointer (1), length);
            runFastPass (block, measuredBlock, actual.getWritePointer (0), actual.getWritePointer (1), length);

            // Stops the case at the first block with differing samples, since its later states
            // would differ anyway.
            if (! expectSameSamples (expected, actual, where))
                return;

            expectSameStates (sampleLoop, block, where);
            expectSameStates (measuredSampleLoop, measuredBlock, where + ", measured block on " + partner.name);

            // HasFailure also catches failures from the state checks, which return nothing.
            if (testing::Test::HasFailure())
                return;
        }
    }
}

TEST (CompressorEquivalence, MatchesTheSampleLoopForEverySettingsCase)
{
    for (const auto& settings : settingsCases)
        for (bool flushed : { false, true })
        {
            SCOPED_TRACE (std::string (settings.name) + (flushed ? ", denormals flushed" : ""));
            // Fifteen cases, with and without flush-to-zero, 40 blocks each with a random kind of
            // finite signal.
            runCompressorCase (settings, 40, flushed, Signal::loud, true);
        }
}

TEST (CompressorEquivalence, MatchesTheSampleLoopForEachKindOfInput)
{
    struct Case { const char* name; Signal signal; };
    const Case cases[] = {
        { "loud", Signal::loud },
        { "quiet", Signal::quiet },
        { "silence", Signal::silence },
        { "denormal range", Signal::denormalRange },
        { "huge", Signal::huge },
        { "spikes", Signal::spiky },
    };

    for (const auto& c : cases)
        for (const auto& settings : settingsCases)
        {
            SCOPED_TRACE (std::string (c.name) + ", " + settings.name);
            // Each kind of input alone, six blocks per settings case, in the default IEEE mode.
            runCompressorCase (settings, 6, false, c.signal, false);
        }
}

TEST (CompressorEquivalence, NonFiniteInputIsMendedAsByTheSampleLoop)
{
    for (const auto& settings : settingsCases)
    {
        SCOPED_TRACE (settings.name);
        // Non-finite input runs with flush-to-zero on.
        runCompressorCase (settings, 12, true, Signal::nonFinite, false);
    }
}

//==============================================================================
namespace
{
    struct PathRun
    {
        // A fresh processor per run, paired with a fresh reference path.
        std::unique_ptr<OmbrelaneAudioProcessor> processor = std::make_unique<OmbrelaneAudioProcessor>();
        ReferenceSignalPath reference;
        SignalMaker maker;
        juce::MidiBuffer midi;

        void prepare (double rate)
        {
            processor->setPlayConfigDetails (2, 2, rate, 512);
            processor->prepareToPlay (rate, 512);
            // Only the reference's metering restarts with a prepare; its filter histories and
            // compressor states carry on.
            reference.resetMetering();
        }

        void setRandomParameters()
        {
            // The first five parameters, Ratio to Release by ProcessorTest's names, each drawn
            // from [0, 1].
            for (int i = 0; i < 5; ++i)
                processor->setParameter (i, maker.uniform (0.0f, 1.0f));
        }

        /** Settings that the editor never sets, given to one block directly. */
        void setRandomDirectSetting()
        {
            // Either engine block, at random; the reference copies their settings before each
            // block, so it follows.
            dynamicsBlock2& block = (maker.random() & 1) != 0 ? *processor->compressor : *processor->meterCompressor;
            const int indices[] = { dynamicsBlock2::outputTrimSetting, dynamicsBlock2::ceilingSetting,
                                    dynamicsBlock2::gateThresholdSetting, dynamicsBlock2::gateAttackSetting,
                                    dynamicsBlock2::gateDecaySetting, dynamicsBlock2::mixSetting,
                                    dynamicsBlock2::attackSetting, dynamicsBlock2::ratioSetting };
            block.setMyParameter (indices[maker.random() % std::size (indices)], maker.uniform (0.0f, 1.0f));
        }

        /** The reference filters keep their subnormal history: the engine's
            outputs must then still be the same, up to the sign of a zero. */
        void keepSubnormalFilterHistoryInReference()
        {
            // Both channels' filters keep their subnormals; processAndCompare reads the flag from
            // channel 0 only.
            for (auto& filter : reference.lowPass)
                filter.flushesSubnormalHistory = false;
        }

        bool referenceFilterHoldsSubnormals() const
        {
            return reference.lowPass[0].holdsSubnormals() || reference.lowPass[1].holdsSubnormals();
        }

        void processAndCompare (Buffer input, const std::string& where)
        {
            // The reference runs first, on a copy; the engine then processes input in place, so
            // input holds the engine's output afterwards.
            Buffer expected (input);
            reference.process (*processor, expected);
            processor->processBlock (input, midi);

            // With unflushed reference history the outputs may differ in the sign of a zero and
            // the histories themselves may differ, so samples are compared more loosely and
            // histories are skipped.
            const bool sameFilterHistory = reference.lowPass[0].flushesSubnormalHistory;

            if (! expectSameSamples (expected, input, where, sameFilterHistory ? sameValue<float> : sameUpToTheSignOfZero))
                return;

            expectSameStates (reference.compressor, *processor->compressor, where + ", compressor");
            expectSameStates (reference.meterCompressor, *processor->meterCompressor, where + ", meterCompressor");

            // Published levels, running sums and the block count must match exactly, so the
            // metering cycle stays in step with the reference.
            EXPECT_EQ (bitsOf (reference.inputLevelLeft), bitsOf (processor->inputLevelLeft.read())) << where;
            EXPECT_EQ (bitsOf (reference.inputLevelRight), bitsOf (processor->inputLevelRight.read())) << where;
            EXPECT_EQ (bitsOf (reference.rmsSumLeft), bitsOf (EngineTestAccess::rmsSumLeft (*processor))) << where;
            EXPECT_EQ (bitsOf (reference.rmsSumRight), bitsOf (EngineTestAccess::rmsSumRight (*processor))) << where;
            EXPECT_EQ (reference.rmsBlockCount, EngineTestAccess::rmsBlockCount (*processor)) << where;

            if (! sameFilterHistory)
                return;

            // All four history values of both sections on both channels, compared bitwise.
            for (int ch = 0; ch < 2; ++ch)
                for (int s = 0; s < 2; ++s)
                {
                    const auto& e = reference.lowPass[ch].sections[s];
                    const auto& a = EngineTestAccess::lowSplitFilter (*processor, ch).sections[s];
                    EXPECT_TRUE (bitsOf (e.x1) == bitsOf (a.x1) && bitsOf (e.x2) == bitsOf (a.x2)
                                 && bitsOf (e.y1) == bitsOf (a.y1) && bitsOf (e.y2) == bitsOf (a.y2))
                        << where << ": filter history of channel " << ch << ", section " << s;
                }
        }
    };

    void runSignalPath (int numBlocks, bool withNonFiniteInput)
    {
        PathRun run;
        run.prepare (44100.0);
        run.setRandomParameters();

        // Stops at the first failed block.
        for (int b = 0; b < numBlocks && ! testing::Test::HasFailure(); ++b)
        {
            // Before each block, one draw in twelve each sets new parameters, sets one direct
            // setting, prepares at 48000 or 96000 Hz, or prepares at 44100 Hz; the other eight
            // draws change nothing.
            switch (run.maker.random() % 12)
            {
                case 0:  run.setRandomParameters(); break;
                case 1:  run.setRandomDirectSetting(); break;
                case 2:  run.prepare (run.maker.random() % 2 != 0 ? 48000.0 : 96000.0); break;
                case 3:  run.prepare (44100.0); break;
                default: break;
            }

            const int length = run.maker.blockLength();
            const Signal kind = withNonFiniteInput ? Signal::nonFinite : run.maker.anyFiniteSignal();
            Buffer input = run.maker.block (length, kind);

            // Half the silent blocks are cleared instead of filled with signed zeros.
            if (kind == Signal::silence && (run.maker.random() & 1) != 0)
                input.clear(); // a buffer flagged as clear

            std::ostringstream where;
            where << "block " << b << " of " << length << " samples";
            run.processAndCompare (input, where.str());
        }
    }
}

TEST (SignalPathEquivalence, MatchesTheReferencePathOverRandomBlocksAndSettings)
{
    // 400 blocks of random finite signals.
    runSignalPath (400, false);
}

TEST (SignalPathEquivalence, NonFiniteInputIsMendedAsByTheReferencePath)
{
    // 150 blocks in which about one sample in 20 is NaN or infinite.
    runSignalPath (150, true);
}

namespace
{
    /** A block of silence holding at most one burst of noise, of random length,
        level and place. */
    Buffer burstInSilence (SignalMaker& maker, int length)
    {
        Buffer b (2, length);
        b.clear();

        // One block in three stays silent throughout.
        if ((maker.random() % 3) == 0)
            return b;

        // A burst of 1 to min(3000, length) samples; length must be at least 1 for the modulo.
        const int burstLength = 1 + (int) (maker.random() % (unsigned) juce::jmin (3000, length));
        // The start leaves room for the burst: for length 8192 and a 3000-sample burst it falls in
        // 0 to 5192.
        const int start = (int) (maker.random() % (unsigned) (length - burstLength + 1));
        // Levels from 10^-3 to 10^0, that is 0.001 to 1, spread evenly in decibels.
        const float level = std::pow (10.0f, maker.uniform (-3.0f, 0.0f));

        for (int ch = 0; ch < 2; ++ch)
            for (int i = start; i < start + burstLength; ++i)
                b.setSample (ch, i, level * maker.uniform (-1.0f, 1.0f));

        return b;
    }
}

TEST (SignalPathEquivalence, BurstsAndLongSilencesInLongBlocksOnTheFullPath)
{
    // After a burst the envelope falls by 1 % per sample with Release at 0 and
    // reaches the subnormal range inside the block; it must stay there, not
    // drop to 0, or the gate closes and the next onset comes out too quiet.
    // Seconds of silence take the low-band filters' history there as well.
    struct Case { const char* name; float parameters[5]; };
    const Case cases[] = {
        { "ratio 0.7, release 0",                { 0.7f, 0.5f, 0.3f, 0.0f, 0.0f } },
        { "ratio 1, threshold 0, release 0.05",  { 1.0f, 0.0f, 0.2f, 0.2f, 0.05f } },
        { "expanding ratio 0, release 0",        { 0.0f, 0.2f, 0.5f, 0.0f, 0.0f } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        PathRun run;
        run.prepare (44100.0);

        // Parameters are set once by index and stay for all 40 blocks.
        for (int i = 0; i < 5; ++i)
            run.processor->setParameter (i, c.parameters[i]);

        // 8192 is listed twice, so it is drawn twice as often; 65536 is about 1.5 s at 44100 Hz.
        const int lengths[] = { 8192, 8192, 12345, 16384, 65536 };

        // Forty blocks per case, stopping at the first failure.
        for (int b = 0; b < 40 && ! testing::Test::HasFailure(); ++b)
        {
            const int length = lengths[run.maker.random() % std::size (lengths)];
            std::ostringstream where;
            where << "block " << b << " of " << length << " samples";
            run.processAndCompare (burstInSilence (run.maker, length), where.str());
        }
    }
}

TEST (SignalPathEquivalence, FlushingSubnormalFilterHistoryChangesNoOutput)
{
    // Threshold 0 and MakeUpGain 1: the largest share of the low band, seven times louder.
    PathRun run;
    run.prepare (44100.0);
    // Only here does the reference keep subnormal filter history, to show that the engine's
    // flushing changes no output beyond the sign of a zero.
    run.keepSubnormalFilterHistoryInReference();
    run.processor->setParameter (1, 0.0f);
    run.processor->setParameter (2, 1.0f);

    bool referenceReachedSubnormals = false;

    auto runFor = [&run, &referenceReachedSubnormals] (int numSamples, Signal kind)
    {
        for (int done = 0; done < numSamples && ! testing::Test::HasFailure();)
        {
            // A random block length, at least 1 so the stretch always advances, clipped to what is
            // left of it.
            const int length = juce::jmin (juce::jmax (1, run.maker.blockLength()), numSamples - done);
            std::ostringstream where;
            where << "sample " << done << " of a stretch of " << numSamples;
            run.processAndCompare (run.maker.block (length, kind), where.str());
            // Records whether the reference history held a subnormal after any block.
            referenceReachedSubnormals = referenceReachedSubnormals || run.referenceFilterHoldsSubnormals();
            done += length;
        }
    };

    // Each round is 1 s loud, 5 s of silence, 2000 quiet samples and 3 s of denormal-range input,
    // three rounds in all.
    for (int repeat = 0; repeat < 3; ++repeat)
    {
        runFor (44100, Signal::loud);
        runFor (5 * 44100, Signal::silence);
        runFor (2000, Signal::quiet);
        runFor (3 * 44100, Signal::denormalRange);
    }

    // Had the history never reached subnormals, the comparisons above would show nothing about
    // flushing.
    EXPECT_TRUE (referenceReachedSubnormals) << "the fixture must take the history into the subnormal range";
}
