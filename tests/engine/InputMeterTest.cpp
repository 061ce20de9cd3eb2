#include <gtest/gtest.h>

#include "InputMeter.h"

#include <iterator>
#include <limits>

// The processor's use of the meter (the levels of its input, not of its
// output; prepareToPlay and releaseResources restart it) is tested in
// SignalPathTest.cpp.

namespace
{
    struct Meter
    {
        PublishedValue<float> left, right;
        InputMeter meter { left, right };

        /** A processed block: starts it and, when it is measured, adds the sums of
            squares of its samples. Returns whether the block was measured. */
        bool block (double sumOfSquaresLeft, double sumOfSquaresRight, int numSamples, bool flaggedClear = false)
        {
            const bool measured = meter.startBlock();

            if (measured)
                meter.addMeasuredBlock (Doubles2::lanes (sumOfSquaresLeft, sumOfSquaresRight), numSamples, flaggedClear);

            return measured;
        }
    };
}

TEST (InputMeter, MeasuresTwoBlocksAndPublishesTheMeanOfTheirRmsLevelsOnTheThird)
{
    // Levels whose squares, means and roots are exact.
    struct Step { double sumLeft, sumRight; int numSamples; bool measured; float publishedLeft, publishedRight; };
    const Step steps[] = {
        { 16.0, 4.0,   64,  true,  0.0f,   0.0f },    // RMS 0.5 and 0.25
        { 6.25, 56.25, 100, true,  0.0f,   0.0f },    // RMS 0.25 and 0.75
        { 99.0, 99.0,  64,  false, 0.375f, 0.5f },    // publishes; its own samples count nowhere
        { 64.0, 16.0,  64,  true,  0.375f, 0.5f },    // RMS 1 and 0.5
        { 0.0,  0.0,   32,  true,  0.375f, 0.5f },
        { 0.0,  0.0,   32,  false, 0.5f,   0.25f },
        { 4.0,  1.0,   16,  true,  0.5f,   0.25f },
    };

    Meter m;

    for (size_t i = 0; i < std::size (steps); ++i)
    {
        SCOPED_TRACE (i + 1);
        const auto& s = steps[i];
        EXPECT_EQ (m.block (s.sumLeft, s.sumRight, s.numSamples), s.measured);
        EXPECT_EQ (m.left.read(), s.publishedLeft);
        EXPECT_EQ (m.right.read(), s.publishedRight);
    }
}

TEST (InputMeter, EmptyClearedAndNonFiniteBlocksAreMeasuredAsSilence)
{
    struct Case { const char* what; double sumOfSquares; int numSamples; bool flaggedClear; };
    const Case cases[] = {
        { "no samples",            0.0,                                     0,  false },
        { "no samples, a sum",     4.0,                                     0,  false },
        { "flagged clear",         16.0,                                    64, true },
        { "NaN",                   std::numeric_limits<double>::quiet_NaN(), 64, false },
        { "infinite",              std::numeric_limits<double>::infinity(), 64, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Meter m;
        EXPECT_TRUE (m.block (c.sumOfSquares, c.sumOfSquares, c.numSamples, c.flaggedClear));
        EXPECT_TRUE (m.block (16.0, 4.0, 64));    // RMS 0.5 and 0.25
        EXPECT_FALSE (m.block (0.0, 0.0, 64));
        EXPECT_EQ (m.left.read(), 0.25f);
        EXPECT_EQ (m.right.read(), 0.125f);
    }
}

TEST (InputMeter, ResetPublishesZeroAndRestartsTheSchedule)
{
    Meter m;
    m.block (16.0, 16.0, 64);
    m.block (16.0, 16.0, 64);
    ASSERT_FALSE (m.block (0.0, 0.0, 64));
    ASSERT_EQ (m.left.read(), 0.5f);
    ASSERT_TRUE (m.block (64.0, 64.0, 64));   // RMS 1, measured before the reset

    m.meter.reset();
    EXPECT_EQ (m.left.read(), 0.0f);
    EXPECT_EQ (m.right.read(), 0.0f);

    EXPECT_TRUE (m.block (16.0, 4.0, 64));
    EXPECT_TRUE (m.block (4.0, 1.0, 64));     // without the reset, this block would publish
    EXPECT_EQ (m.left.read(), 0.0f);
    EXPECT_FALSE (m.block (0.0, 0.0, 64));
    EXPECT_EQ (m.left.read(), 0.375f);        // the blocks after the reset only
    EXPECT_EQ (m.right.read(), 0.1875f);
}
