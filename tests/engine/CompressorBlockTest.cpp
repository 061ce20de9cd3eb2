/*
 * Tests dynamicsBlock2, a stereo compressor and gate driven by ten normalised settings.
 * setMyParameter stores a setting, and getCoefficients returns the coefficients derived from all
 * settings, including a mode that picks a basic or a full path. processBlock rewrites both
 * channels in place and carries envelope, peakHold and gateEnvelope across calls, then publishes
 * meanGain. Worked values are compared to seven significant digits.
 */
#include <gtest/gtest.h>

#include "dynamicsBlock2.h"

#include <cmath>
#include <vector>

namespace
{
    using Coefficients = dynamicsBlock2::Coefficients;

    // Uses a fresh block, so only the one setting differs from the defaults.
    Coefficients deriveWith (int index, float value)
    {
        dynamicsBlock2 block (44100.0);
        block.setMyParameter (index, value);
        return block.getCoefficients();
    }

    // Compares at the precision the worked values are given in (7 significant digits).
    void expectNear7 (float expected, float actual)
    {
        // The relative tolerance is about five units in the last place of a float. The tiny
        // absolute term lets an expected 0 pass only on an exact or denormal result.
        EXPECT_NEAR (actual, expected, std::abs (expected) * 6e-7f + 1e-12f) << "expected " << expected;
    }
}

TEST (CompressorDerivation, DefaultsAreTransparent)
{
    dynamicsBlock2 block (44100.0);
    const auto c = block.getCoefficients();
    EXPECT_EQ (c.thresholdLevel, 1.0f);
    EXPECT_EQ (c.ratioFactor, 0.0f);
    EXPECT_EQ (c.wetGain, 1.0f);
    EXPECT_EQ (c.dryGain, 0.0f);
    EXPECT_EQ (c.ceilingLevel, 0.0f);
    EXPECT_EQ (c.gateLevel, 0.0f);
    EXPECT_EQ (c.mode, 0);
    // meanGain reads 0 before any block has been processed; after a block of these defaults it
    // reads 1.
    EXPECT_EQ (block.meanGain.read(), 0.0f);
    EXPECT_EQ (block.getSampleRate(), 44100.0);
}

TEST (CompressorDerivation, RatioFactorAndPath)
{
    struct Case { float setting; float factor; int mode; bool exact; };
    // In these rows, factors below 0 or above 1 select the full path (mode 1), and factors from 0
    // to 1 the basic path. Exact rows are compared bit for bit.
    const Case cases[] = {
        { 0.0f,    -0.3f,      1, false },
        { 0.2f,    0.0f,       0, true },
        { 0.4f,    0.5f,       0, false },
        { 0.6f,    1.0f,       0, true },
        { 0.61f,   1.0100001f, 1, false },
        { 0.7f,    2.0f,       1, true },
        { 0.78f,   4.2399988f, 1, false },
        { 0.7806f, 4.2616367f, 1, false },
        { 1.0f,    17.0f,      1, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.setting);
        const auto derived = deriveWith (dynamicsBlock2::ratioSetting, c.setting);

        if (c.exact)
            EXPECT_EQ (derived.ratioFactor, c.factor);
        else
            expectNear7 (c.factor, derived.ratioFactor);

        EXPECT_EQ (derived.mode, c.mode);
    }
}

TEST (CompressorDerivation, NegativeRatioIsScaledOnlyBelowAThresholdOfHalf)
{
    dynamicsBlock2 block (44100.0);
    block.setMyParameter (dynamicsBlock2::ratioSetting, 0.0f);
    block.setMyParameter (dynamicsBlock2::thresholdSetting, 0.376f);
    // Threshold 0.376 gives a level of about 0.0565, below 0.1, so the factor of -0.3 is scaled to
    // about -0.2542.
    expectNear7 (-0.2542216f, block.getCoefficients().ratioFactor);

    // 0.5 gives exactly the single-precision 0.1, which is not below 0.1.
    block.setMyParameter (dynamicsBlock2::thresholdSetting, 0.5f);
    EXPECT_EQ (block.getCoefficients().thresholdLevel, 0.1f);
    // -0.5 x 0.6 is the unscaled factor that setting 0 gives at the default threshold.
    EXPECT_EQ (block.getCoefficients().ratioFactor, -0.5f * 0.6f);
}

TEST (CompressorDerivation, WorkedCoefficients)
{
    struct Case { int index; float setting; float Coefficients::* member; float expected; };
    // The threshold, wet gain and release rows fit geometric scales. Threshold level is 0.01 x
    // 100^setting, so 0.376 gives 10^-1.248, about 0.05649. Wet gain is 100^setting, and the
    // release coefficient is 0.01 x 0.001^setting. The gate level is 10^(3 x setting - 3) above a
    // cutoff where it drops to 0. Setting 9 trades dry against wet.
    const Case cases[] = {
        { 0, 0.0f,   &Coefficients::thresholdLevel, 1.000000e-02f },
        { 0, 0.376f, &Coefficients::thresholdLevel, 5.649370e-02f },
        { 0, 0.5f,   &Coefficients::thresholdLevel, 0.1f },
        { 0, 0.651f, &Coefficients::thresholdLevel, 0.2004472f },
        { 0, 1.0f,   &Coefficients::thresholdLevel, 1.0f },
        { 3, 0.0f,   &Coefficients::attackCoeff, 0.9954054f },
        { 3, 0.18f,  &Coefficients::attackCoeff, 0.4345102f },
        { 3, 0.5f,   &Coefficients::attackCoeff, 9.954055e-02f },
        { 3, 1.0f,   &Coefficients::attackCoeff, 9.954052e-03f },
        { 4, 0.0f,   &Coefficients::releaseCoeff, 1.000000e-02f },
        { 4, 0.55f,  &Coefficients::releaseCoeff, 2.238721e-04f },
        { 4, 1.0f,   &Coefficients::releaseCoeff, 1.000000e-05f },
        { 2, 0.0f,   &Coefficients::wetGain, 1.0f },
        { 2, 0.5f,   &Coefficients::wetGain, 10.0f },
        { 2, 1.0f,   &Coefficients::wetGain, 100.0f },
        { 5, 0.0f,   &Coefficients::ceilingLevel, 9.900000e-02f },
        { 5, 0.5f,   &Coefficients::ceilingLevel, 0.5567179f },
        { 5, 0.9f,   &Coefficients::ceilingLevel, 1.975310f },
        { 5, 0.97f,  &Coefficients::ceilingLevel, 2.790199f },
        { 5, 0.98f,  &Coefficients::ceilingLevel, 0.0f },
        { 6, 0.02f,  &Coefficients::gateLevel, 0.0f },
        { 6, 0.021f, &Coefficients::gateLevel, 1.156112e-03f },
        { 6, 0.5f,   &Coefficients::gateLevel, 3.162277e-02f },
        { 6, 1.0f,   &Coefficients::gateLevel, 1.0f },
        { 7, 0.0f,   &Coefficients::gateAttackCoeff, 0.9954054f },
        { 7, 0.1f,   &Coefficients::gateAttackCoeff, 0.4988845f },
        { 7, 1.0f,   &Coefficients::gateAttackCoeff, 9.954053e-04f },
        { 8, 0.0f,   &Coefficients::gateDecayCoeff, 0.99f },
        { 8, 0.5f,   &Coefficients::gateDecayCoeff, 0.9997761f },
        { 8, 1.0f,   &Coefficients::gateDecayCoeff, 0.999995f },
        { 9, 0.0f,   &Coefficients::dryGain, 1.0f },
        { 9, 0.5f,   &Coefficients::dryGain, 0.5f },
        { 9, 0.5f,   &Coefficients::wetGain, 0.5f },
        { 9, 0.0f,   &Coefficients::wetGain, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "setting " << c.index << " = " << c.setting);
        // The member pointer picks which coefficient a row checks.
        expectNear7 (c.expected, deriveWith (c.index, c.setting).*(c.member));
    }
}

TEST (CompressorDerivation, CeilingAndGateSwitchToTheFullPath)
{
    // A ceiling of 0 or a gate level of 0 is the case that keeps the basic path.
    EXPECT_EQ (deriveWith (5, 0.98f).mode, 0);
    EXPECT_EQ (deriveWith (5, 0.9f).mode, 1);
    EXPECT_EQ (deriveWith (6, 0.02f).mode, 0);
    EXPECT_EQ (deriveWith (6, 0.021f).mode, 1);
}

TEST (CompressorDerivation, IndicesOutsideTheTableStoreNothing)
{
    dynamicsBlock2 block (44100.0);
    // Both indices lie outside 0 to numSettings - 1. Every stored setting must keep its default.
    block.setMyParameter (10, 0.9f);
    block.setMyParameter (-1, 0.9f);

    for (int i = 0; i < dynamicsBlock2::numSettings; ++i)
        EXPECT_EQ (block.getSetting (i), dynamicsBlock2::defaultSettings[i]);
}

TEST (CompressorDerivation, CoefficientsDoNotDependOnTheRate)
{
    dynamicsBlock2 a (44100.0), b (44100.0);
    a.setMyParameter (3, 0.3f);
    b.setMyParameter (3, 0.3f);
    // Init changes the reported rate but not the coefficients, so attack and release act per
    // sample whatever the rate.
    b.Init (48000.0);
    EXPECT_EQ (b.getSampleRate(), 48000.0);
    EXPECT_EQ (a.getCoefficients().attackCoeff, b.getCoefficients().attackCoeff);
    EXPECT_EQ (a.getCoefficients().releaseCoeff, b.getCoefficients().releaseCoeff);
}

//==============================================================================
namespace
{
    struct Run
    {
        std::vector<float> left, right;
    };

    // Fills both channels with one constant value each and processes them in place as one block.
    Run processPairs (dynamicsBlock2& block, float l, float r, int count)
    {
        Run run { std::vector<float> ((size_t) count, l), std::vector<float> ((size_t) count, r) };
        block.processBlock (run.left.data(), run.right.data(), count);
        return run;
    }
}

TEST (CompressorProcessing, DefaultSettingsLeaveTheSignalBitIdentical)
{
    dynamicsBlock2 block (44100.0);
    std::vector<float> left, right;

    for (int i = 0; i < 512; ++i)
    {
        left.push_back (1.7f * std::sin ((float) i * 0.05f));
        right.push_back (-0.3f * std::cos ((float) i * 0.11f));
    }

    auto l = left, r = right;
    block.processBlock (l.data(), r.data(), (int) l.size());
    EXPECT_EQ (l, left);
    EXPECT_EQ (r, right);
    // Gain 1 on every sample keeps each output bit-identical, and the mean is exactly 1.
    EXPECT_EQ (block.meanGain.read(), 1.0f);
}

TEST (CompressorProcessing, WorkedBlockBasicPath)
{
    dynamicsBlock2 block (44100.0);
    block.setMyParameter (dynamicsBlock2::thresholdSetting, 0.5f);
    block.setMyParameter (dynamicsBlock2::ratioSetting, 0.6f);
    block.setMyParameter (dynamicsBlock2::attackSetting, 0.0f);

    dynamicsBlock2 stepwise (44100.0);
    stepwise.setMyParameter (dynamicsBlock2::thresholdSetting, 0.5f);
    stepwise.setMyParameter (dynamicsBlock2::ratioSetting, 0.6f);
    stepwise.setMyParameter (dynamicsBlock2::attackSetting, 0.0f);
    processPairs (stepwise, 0.5f, -0.8f, 1);
    // On the first sample the envelope moves from 0 to 0.8 with the attack coefficient: 0.9954054
    // x 0.8 = 0.7963243.
    expectNear7 (0.7963244f, stepwise.envelope);
    expectNear7 (0.125577f, stepwise.meanGain.read());

    const auto run = processPairs (block, 0.5f, -0.8f, 3);
    // The gain settles to threshold over peak, 0.1 / 0.8 = 0.125, so left tends to 0.5 x 0.125 and
    // right to -0.8 x 0.125.
    expectNear7 (6.278849e-02f, run.left[0]);
    expectNear7 (6.250132e-02f, run.left[1]);
    expectNear7 (6.250001e-02f, run.left[2]);
    expectNear7 (-0.1004616f, run.right[0]);
    expectNear7 (-0.1000021f, run.right[1]);
    expectNear7 (-0.1000000f, run.right[2]);
}

TEST (CompressorProcessing, WorkedBlockFullPath)
{
    dynamicsBlock2 block (44100.0);
    block.setMyParameter (dynamicsBlock2::thresholdSetting, 0.5f);
    block.setMyParameter (dynamicsBlock2::ratioSetting, 0.7f);
    block.setMyParameter (dynamicsBlock2::attackSetting, 0.0f);

    float left[1] = { 0.5f }, right[1] = { -0.8f };
    const float gates[] = { 0.4988845f, 0.7488832f, 0.8741615f };
    const float outputs[] = { 1.671138e-02f, 2.496334e-02f, 2.913872e-02f };

    // Each pass is a separate one-sample block with fresh input, so the gate's rise shows that its
    // state carries across calls. peakHold keeps the larger channel magnitude, 0.8.
    for (int k = 0; k < 3; ++k)
    {
        SCOPED_TRACE (k);
        left[0] = 0.5f;
        right[0] = -0.8f;
        block.processBlock (left, right, 1);
        expectNear7 (gates[k], block.gateEnvelope);
        expectNear7 (outputs[k], left[0]);
        EXPECT_EQ (block.peakHold, 0.8f);
    }

    dynamicsBlock2 oneBlock (44100.0);
    oneBlock.setMyParameter (dynamicsBlock2::thresholdSetting, 0.5f);
    oneBlock.setMyParameter (dynamicsBlock2::ratioSetting, 0.7f);
    oneBlock.setMyParameter (dynamicsBlock2::attackSetting, 0.0f);
    const auto run = processPairs (oneBlock, 0.5f, -0.8f, 3);
    // Three samples in one block end at the same output as three one-sample blocks.
    expectNear7 (2.913872e-02f, run.left[2]);
    expectNear7 (6.677661e-02f, oneBlock.meanGain.read());
}

TEST (CompressorProcessing, EnvelopeFallsAndIsFlushedAfterSilence)
{
    dynamicsBlock2 block (44100.0);
    block.setMyParameter (dynamicsBlock2::releaseSetting, 0.0f); // falls by 0.99 per sample
    processPairs (block, 1.0f, 1.0f, 64);
    const float before = block.envelope;

    processPairs (block, 0.0f, 0.0f, 1);
    // A silent sample scales the envelope by 1 - 0.01.
    EXPECT_EQ (block.envelope, before * (1.0f - block.getCoefficients().releaseCoeff));

    // 0.99^2300 is about 1e-10: somewhere in the next blocks the flush sets it to 0.
    for (int i = 0; i < 3 && block.envelope != 0.0f; ++i)
        processPairs (block, 0.0f, 0.0f, 1024);

    EXPECT_EQ (block.envelope, 0.0f);
    EXPECT_EQ (block.peakHold, 0.0f);
}

TEST (CompressorProcessing, EmptyBlockKeepsMeanGainFinite)
{
    dynamicsBlock2 block (44100.0);
    processPairs (block, 0.5f, 0.5f, 16);
    // A zero-length block with null pointers must be accepted; meanGain then reads 1 rather than a
    // division of zero by zero.
    block.processBlock (nullptr, nullptr, 0);
    EXPECT_EQ (block.meanGain.read(), 1.0f);
}

TEST (CompressorProcessing, NonFiniteInputDoesNotBreakLaterBlocks)
{
    // Each bad value is tried against an untouched reference with the same settings.
    for (float bad : { std::nanf (""), INFINITY, -INFINITY })
    {
        SCOPED_TRACE (bad);
        dynamicsBlock2 block (44100.0), reference (44100.0);

        for (auto* b : { &block, &reference })
        {
            b->setMyParameter (dynamicsBlock2::thresholdSetting, 0.5f);
            b->setMyParameter (dynamicsBlock2::ratioSetting, 0.7f); // full path: peak hold and gate too
        }

        // Eight normal samples first, so the states are non-zero when the bad sample arrives.
        processPairs (block, 0.5f, 0.25f, 8);
        float l[2] = { bad, 0.1f }, r[2] = { bad, 0.1f };
        block.processBlock (l, r, 2);

        EXPECT_TRUE (std::isfinite (block.meanGain.read()));

        for (float state : { block.envelope, block.peakHold, block.gateEnvelope })
            EXPECT_TRUE (std::isfinite (state));

        // The block after the bad one is normal again and settles where a fresh block does.
        const auto after = processPairs (block, 0.5f, 0.25f, 4096);
        const auto fresh = processPairs (reference, 0.5f, 0.25f, 4096);

        for (float v : after.left)
            ASSERT_TRUE (std::isfinite (v));

        // After 4096 samples the recovered block must agree with the fresh one to within four
        // units in the last place.
        EXPECT_FLOAT_EQ (after.left.back(), fresh.left.back());
        EXPECT_TRUE (std::isfinite (block.meanGain.read()));
    }
}
