/*
 * Checks how parameter values become engine settings. It tests the EngineSettings formulas at 0,
 * 0.5 and 1, the exact single-precision slopes, and the writes EngineSettings::write makes for
 * each parameter in refresh and gesture order, as captured by a recorder. With no editor open, it
 * then checks that construction, setParameter, program changes and restored state leave the
 * compressor, meter compressor, low band mix and make-up boost as those formulas give. Non-finite
 * values must be stored yet leave the engine unchanged, which EngineSnapshot proves by comparing
 * every setting before and after.
 */
#include <gtest/gtest.h>

#include "ChangeCounter.h"
#include "EngineSettings.h"
#include "OmbrelaneAudioProcessor.h"

#include <cmath>
#include <ostream>
#include <vector>

namespace
{
    // Expected values are written as the decimals of the exact single-precision results.
    struct MappingCase
    {
        // v is the parameter value; the other fields are what each EngineSettings formula must
        // return for it.
        float v;
        float compressorThreshold, compressorMix, lowBandMix, meterThreshold, makeUpBoost;
    };

    // Across the rows, the compressor threshold rises from 0.376 to 1, the compressor mix falls
    // from 0.651 to 0.5, the low band mix falls from 0.07 to 0, the meter threshold rises from
    // 0.651 to 1, and the make-up boost rises from 0 to 6.
    const MappingCase mappingCases[] = {
        { 0.0f, 0.376f,              0.651f,               0.07f,                0.651f,               0.0f },
        { 0.5f, 0.687999963760376f,  0.5755000114440918f,  0.03500000014901161f, 0.8255000114440918f,  3.0f },
        { 1.0f, 1.0f,                0.5f,                 0.0f,                 1.0f,                 6.0f },
    };

    /** The values a processor's engine holds, read back from both blocks and the two fields. */
    struct EngineSnapshot
    {
        float compressorSettings[dynamicsBlock2::numSettings];
        float meterSettings[dynamicsBlock2::numSettings];
        float lowBandMix, makeUpBoost;

        // Copies every setting of both blocks, not only the mapped ones, so expectSameAs can show
        // that a call changed nothing anywhere in the engine.
        explicit EngineSnapshot (const OmbrelaneAudioProcessor& p)
            : lowBandMix (p.lowBandMix.read()), makeUpBoost (p.makeUpBoost.read())
        {
            for (int i = 0; i < dynamicsBlock2::numSettings; ++i)
            {
                compressorSettings[i] = p.compressor->getSetting (i);
                meterSettings[i] = p.meterCompressor->getSetting (i);
            }
        }

        // Exact float equality, so an unchanged engine must hold the very same values; each
        // failure names the block and setting index.
        void expectSameAs (const EngineSnapshot& other) const
        {
            for (int i = 0; i < dynamicsBlock2::numSettings; ++i)
            {
                EXPECT_EQ (compressorSettings[i], other.compressorSettings[i]) << "compressor setting " << i;
                EXPECT_EQ (meterSettings[i], other.meterSettings[i]) << "meter setting " << i;
            }

            EXPECT_EQ (lowBandMix, other.lowBandMix);
            EXPECT_EQ (makeUpBoost, other.makeUpBoost);
        }
    };

    /** Expects the engine of p to hold what parameters 0 to 4 map to, and the
        construction values in every setting that no parameter reaches. */
    void expectEngineFollows (const OmbrelaneAudioProcessor& p, const float (&values)[5])
    {
        const auto& c = *p.compressor;
        const auto& m = *p.meterCompressor;

        // Parameters 0, 3 and 4 reach both blocks as given, while parameter 1 fans out through
        // four formulas and parameter 2 through one, so those expected values come from the same
        // EngineSettings functions.
        EXPECT_EQ (c.getSetting (dynamicsBlock2::ratioSetting), values[0]);
        EXPECT_EQ (m.getSetting (dynamicsBlock2::ratioSetting), values[0]);
        EXPECT_EQ (c.getSetting (dynamicsBlock2::thresholdSetting), EngineSettings::compressorThreshold (values[1]));
        EXPECT_EQ (c.getSetting (dynamicsBlock2::mixSetting), EngineSettings::compressorMix (values[1]));
        EXPECT_EQ (m.getSetting (dynamicsBlock2::thresholdSetting), EngineSettings::meterThreshold (values[1]));
        EXPECT_EQ (p.lowBandMix.read(), EngineSettings::lowBandMix (values[1]));
        EXPECT_EQ (p.makeUpBoost.read(), EngineSettings::makeUpBoost (values[2]));
        EXPECT_EQ (c.getSetting (dynamicsBlock2::attackSetting), values[3]);
        EXPECT_EQ (m.getSetting (dynamicsBlock2::attackSetting), values[3]);
        EXPECT_EQ (c.getSetting (dynamicsBlock2::releaseSetting), values[4]);
        EXPECT_EQ (m.getSetting (dynamicsBlock2::releaseSetting), values[4]);

        // No parameter writes settings 2, 5, 6, 7 or 8, so both blocks must still hold
        // dynamicsBlock2::defaultSettings there.
        for (int i : { 2, 5, 6, 7, 8 })
        {
            EXPECT_EQ (c.getSetting (i), dynamicsBlock2::defaultSettings[i]) << "compressor setting " << i;
            EXPECT_EQ (m.getSetting (i), dynamicsBlock2::defaultSettings[i]) << "meter setting " << i;
        }

        // Parameter 1 sets only the compressor's mix; the meter compressor must keep its
        // construction mix.
        EXPECT_EQ (m.getSetting (dynamicsBlock2::mixSetting), dynamicsBlock2::defaultSettings[dynamicsBlock2::mixSetting]);
    }
}

TEST (EngineSettings, FormulasAtBothEndsAndTheMiddle)
{
    for (const auto& c : mappingCases)
    {
        SCOPED_TRACE (c.v);
        EXPECT_EQ (EngineSettings::compressorThreshold (c.v), c.compressorThreshold);
        EXPECT_EQ (EngineSettings::compressorMix (c.v), c.compressorMix);
        EXPECT_EQ (EngineSettings::lowBandMix (c.v), c.lowBandMix);
        EXPECT_EQ (EngineSettings::meterThreshold (c.v), c.meterThreshold);
        EXPECT_EQ (EngineSettings::makeUpBoost (c.v), c.makeUpBoost);
    }
}

TEST (EngineSettings, SlopesAreSinglePrecisionDifferencesNotTheNearestFloats)
{
    // The cast to double makes the comparison exact: -0.1510000228881836 is 0.5f minus 0.651f in
    // single precision, and it differs from the float nearest -0.151, as the EXPECT_NE shows;
    // likewise 0.3489999771118164 is 1.0f minus 0.651f.
    EXPECT_EQ ((double) EngineSettings::mixSlope, -0.1510000228881836);
    EXPECT_NE (EngineSettings::mixSlope, -0.151f);
    EXPECT_EQ ((double) EngineSettings::meterThresholdSlope, 0.3489999771118164);
    EXPECT_NE (EngineSettings::meterThresholdSlope, 0.349f);
}

namespace
{
    /** An engine that keeps the writes it is given, in their order. */
    struct RecordedWrites
    {
        // Which part of the engine a write reached; names in operator<< is indexed by these
        // values, so the two orders must match.
        enum Target { compressor, meterCompressor, lowBandMix, makeUpBoost };

        struct Write
        {
            Target target;
            int setting;
            float value;

            bool operator== (const Write& other) const
            {
                return target == other.target && setting == other.setting && value == other.value;
            }
        };

        std::vector<Write> writes;

        void setCompressor (int setting, float v) noexcept       { writes.push_back ({ compressor, setting, v }); }
        void setMeterCompressor (int setting, float v) noexcept  { writes.push_back ({ meterCompressor, setting, v }); }
        // The two single-value targets have no setting index, so they record -1.
        void setLowBandMix (float v) noexcept                    { writes.push_back ({ lowBandMix, -1, v }); }
        void setMakeUpBoost (float v) noexcept                   { writes.push_back ({ makeUpBoost, -1, v }); }
    };

    // Lets gtest print each Write when two vectors of writes differ.
    std::ostream& operator<< (std::ostream& out, const RecordedWrites::Write& w)
    {
        const char* names[] = { "compressor", "meterCompressor", "lowBandMix", "makeUpBoost" };
        return out << names[w.target] << " " << w.setting << " = " << w.value;
    }

    // Runs EngineSettings::write for one parameter against a fresh recorder and returns every
    // write it made, in order.
    std::vector<RecordedWrites::Write> writesOf (int index, float v, EngineSettings::Order order)
    {
        RecordedWrites engine;
        EngineSettings::write (engine, index, v, order);
        return engine.writes;
    }
}

TEST (EngineSettings, WritesOfEachParameterInTheirOrder)
{
    using W = RecordedWrites;
    using Order = EngineSettings::Order;
    const float v = 0.5f;

    // Threshold at 0.5: the refresh writes the mix first, a gesture the threshold first.
    const W::Write mix { W::compressor, dynamicsBlock2::mixSetting, 0.5755000114440918f };
    const W::Write threshold { W::compressor, dynamicsBlock2::thresholdSetting, 0.687999963760376f };
    const W::Write lowBand { W::lowBandMix, -1, 0.03500000014901161f };
    const W::Write meterThreshold { W::meterCompressor, dynamicsBlock2::thresholdSetting, 0.8255000114440918f };

    // Parameter 1 makes four writes: refresh puts the compressor mix before its threshold and
    // gesture the reverse, while the low band mix and meter threshold follow last in both orders.
    EXPECT_EQ (writesOf (1, v, Order::refresh), (std::vector<W::Write> { mix, threshold, lowBand, meterThreshold }));
    EXPECT_EQ (writesOf (1, v, Order::gesture), (std::vector<W::Write> { threshold, mix, lowBand, meterThreshold }));

    for (auto order : { Order::refresh, Order::gesture })
    {
        EXPECT_EQ (writesOf (0, v, order), (std::vector<W::Write> { { W::compressor, dynamicsBlock2::ratioSetting, v },
                                                                    { W::meterCompressor, dynamicsBlock2::ratioSetting, v } }));
        // Parameter 2 at 0.5 gives a make-up boost of 3, as in the middle row of mappingCases.
        EXPECT_EQ (writesOf (2, v, order), (std::vector<W::Write> { { W::makeUpBoost, -1, 3.0f } }));
        EXPECT_EQ (writesOf (3, v, order), (std::vector<W::Write> { { W::compressor, dynamicsBlock2::attackSetting, v },
                                                                    { W::meterCompressor, dynamicsBlock2::attackSetting, v } }));
        EXPECT_EQ (writesOf (4, v, order), (std::vector<W::Write> { { W::compressor, dynamicsBlock2::releaseSetting, v },
                                                                    { W::meterCompressor, dynamicsBlock2::releaseSetting, v } }));

        // Every parameter from 5 up to numParameters writes nothing, in either order.
        for (int index = 5; index < numParameters; ++index)
            EXPECT_TRUE (writesOf (index, v, order).empty()) << index;
    }
}

//==============================================================================
// With no editor open the processor itself keeps the engine in line with its parameters.

TEST (EngineSettingsWithoutEditor, ConstructionAppliesTheFactoryProgram)
{
    OmbrelaneAudioProcessor p;
    // The factory program sets parameter 1 to 1.0, so the compressor mix is 0.5 and the low band
    // mix 0; parameter 2 at 0 gives no make-up boost.
    expectEngineFollows (p, { 0.2f, 1.0f, 0.0f, 0.18f, 0.55f });
    EXPECT_EQ (p.compressor->getSetting (dynamicsBlock2::mixSetting), 0.5f);
    EXPECT_EQ (p.lowBandMix.read(), 0.0f);
    EXPECT_EQ (p.makeUpBoost.read(), 0.0f);
}

TEST (EngineSettingsWithoutEditor, SetParameterReachesTheEngine)
{
    OmbrelaneAudioProcessor p;
    p.setParameter (1, 0.5f);

    // The double literals are the exact single-precision results for parameter 1 at 0.5, the
    // middle row of mappingCases.
    EXPECT_EQ ((double) p.compressor->getSetting (dynamicsBlock2::thresholdSetting), 0.687999963760376);
    EXPECT_EQ ((double) p.compressor->getSetting (dynamicsBlock2::mixSetting), 0.5755000114440918);
    EXPECT_EQ ((double) p.lowBandMix.read(), 0.03500000014901161);
    EXPECT_EQ ((double) p.meterCompressor->getSetting (dynamicsBlock2::thresholdSetting), 0.8255000114440918);

    p.setParameter (0, 0.7f);
    p.setParameter (2, 0.25f);
    p.setParameter (3, 0.0f);
    p.setParameter (4, 1.0f);
    expectEngineFollows (p, { 0.7f, 0.5f, 0.25f, 0.0f, 1.0f });

    // Parameters 5 to 9 map to nothing.
    const EngineSnapshot before (p);
    // The snapshot was taken before 0.125 is written to parameters 5 to 9; every setting must then
    // stay exactly as it was.
    for (int index = 5; index < 10; ++index)
        p.setParameter (index, 0.125f);
    EngineSnapshot (p).expectSameAs (before);
}

TEST (EngineSettingsWithoutEditor, ProgramChangeReachesTheEngine)
{
    OmbrelaneAudioProcessor p;
    const float program3[] = { 0.9f, 0.25f, 0.75f, 0.6f, 0.1f };

    // Program 3's stored values are changed directly, so only setCurrentProgram can bring them to
    // the engine.
    for (int j = 0; j < 5; ++j)
        p.programs->setValue (3, j, program3[j]);

    p.setCurrentProgram (3);
    expectEngineFollows (p, program3);

    // Switching back to program 0 must apply the factory values again.
    p.setCurrentProgram (0);
    expectEngineFollows (p, { 0.2f, 1.0f, 0.0f, 0.18f, 0.55f });
}

TEST (EngineSettingsWithoutEditor, RestoredStateReachesTheEngine)
{
    OmbrelaneAudioProcessor writer, reader;
    const float values[] = { 0.4f, 0.5f, 1.0f, 0.3f, 0.8f };

    for (int j = 0; j < 5; ++j)
        writer.setParameter (j, values[j]);

    // Saves writer's parameters and loads them into a separate processor, whose engine must then
    // follow them.
    juce::MemoryBlock state;
    writer.getStateInformation (state);
    reader.setStateInformation (state.getData(), (int) state.getSize());

    expectEngineFollows (reader, values);
}

TEST (EngineSettingsWithoutEditor, NonFiniteValueIsStoredButLeavesTheEngineAsItWas)
{
    OmbrelaneAudioProcessor p;
    ChangeCounter changes (p);
    p.setParameter (1, 0.5f);
    p.setParameter (2, 0.5f);
    const EngineSnapshot before (p);
    // posted is the number of change notifications so far; each non-finite setParameter must add
    // exactly one.
    int posted = changes.count();

    for (float bad : { std::nanf (""), INFINITY, -INFINITY })
    {
        for (int index = 0; index < 5; ++index)
        {
            SCOPED_TRACE (testing::Message() << "parameter " << index << " = " << bad);
            p.setParameter (index, bad);

            const float stored = p.getParameter (index);
            // NaN never compares equal, so it is checked with isnan; infinities must be stored as
            // given.
            EXPECT_TRUE (std::isnan (bad) ? std::isnan (stored) : stored == bad);
            EXPECT_EQ (changes.count(), ++posted);
            // The engine must still hold what the finite values of parameters 1 and 2 gave before
            // the loop.
            EngineSnapshot (p).expectSameAs (before);
        }
    }

    // The last value written to parameter 1 was -INFINITY, and its text must read -inf.
    EXPECT_EQ (p.getParameterText (1), "-inf");
}
