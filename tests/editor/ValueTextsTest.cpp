/*
 * Checks the texts ValueTexts prints for five controls from a normalised setting. It compares a
 * table of settings from 0 to 1 field by field, the single-precision rounding that reaches the
 * threshold text, and the fixed texts at the ratio's limits. Settings outside 0 to 1, infinities
 * and NaN must still give texts.
 */
#include <gtest/gtest.h>

#include "ValueTexts.h"

#include <cmath>
#include <limits>

TEST (ValueTexts, TableAcrossTheRange)
{
    struct Row { float v; const char* ratio; const char* threshold; const char* makeUp; const char* attack; const char* release; };
    const Row rows[] = {
        { 0.0f,  "0.80",  "-25", "0.0",  "0.2",   "1" },
        { 0.25f, "1.13",  "-18", "8.0",  "4.1",   "8" },
        { 0.5f,  "2.72",  "-12", "12.0", "14.9",  "49" },
        { 0.55f, "3.35",  "-11", "12.7", "19",    "70" },
        { 0.75f, "8.49",  "-6",  "14.8", "49.1",  "279" },
        { 0.9f,  "22.01", "-2",  "16.1", "98.8",  "787" },
        { 1.0f,  "inf",   "0",   "16.9", "157.1", "1571" },
    };

    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.v);
        EXPECT_EQ (ValueTexts::ratio (r.v), r.ratio);
        // Each threshold row fits setting x 25 - 25 truncated toward zero: 0.25 gives -18.75 and
        // prints -18, and 0.9 gives -2.5 and prints -2.
        EXPECT_EQ (ValueTexts::threshold (r.v), r.threshold);
        EXPECT_EQ (ValueTexts::makeUpGain (r.v), r.makeUp);
        EXPECT_EQ (ValueTexts::attack (r.v), r.attack);
        EXPECT_EQ (ValueTexts::release (r.v), r.release);
    }
}

TEST (ValueTexts, ThresholdTruncatesTheSinglePrecisionValue)
{
    // 0.2f is 0.20000000298..., so 0.2 x 25 - 25 lies just above -20 and truncates to -19.
    const std::pair<float, const char*> cases[] = {
        { 0.2f, "-19" }, { 0.4f, "-14" }, { 0.6f, "-9" }, { 0.8f, "-4" }, { 0.199f, "-20" }, { 0.99f, "0" },
    };

    // 0.199 gives -20.025, which truncates to -20, and 0.99 gives -0.25, which prints 0 with no
    // sign.
    for (auto [v, text] : cases)
        EXPECT_EQ (ValueTexts::threshold (v), text) << v;
}

TEST (ValueTexts, AttackShowsWholeNumbersWithoutAPoint)
{
    // Whole results lose the point, while 0.75 in the table keeps one digit as 49.1.
    EXPECT_EQ (ValueTexts::attack (0.8f), "62");
    EXPECT_EQ (ValueTexts::attack (0.55f), "19");
}

TEST (ValueTexts, RatioLimitsPrintTheFixedTexts)
{
    // The limits are compared with the class's constants; 0.78, just below the upper limit, still
    // prints a number.
    EXPECT_EQ (ValueTexts::ratio (0.2f), ValueTexts::ratioBelowRange);
    EXPECT_EQ (ValueTexts::ratio (0.7806f), ValueTexts::ratioAboveRange);
    EXPECT_EQ (ValueTexts::ratio (0.78f), "9.97");
}

TEST (ValueTexts, ValuesOutsideTheRangeStillGiveTexts)
{
    const float outside[] = { -1.0f, 1.5f, 2.0f, 1.0e30f, -1.0e30f,
                              std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                              std::numeric_limits<float>::quiet_NaN() };

    for (float v : outside)
    {
        SCOPED_TRACE (v);

        // Every formatter is checked for every value, so a NaN or infinity reaching any of them
        // must still produce some text.
        for (auto text : { ValueTexts::ratio (v), ValueTexts::threshold (v), ValueTexts::makeUpGain (v),
                           ValueTexts::attack (v), ValueTexts::release (v) })
            EXPECT_TRUE (text.isNotEmpty());
    }

    // Beyond the range of an int the number is printed instead of truncated.
    EXPECT_EQ (ValueTexts::threshold (1.0e30f), "2.50000004e+31");
}
