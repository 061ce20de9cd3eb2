/*
 * Checks the meters, which follow a level or gain-reduction source drawn from
 * OmbrelaneAudioProcessor, on a synthetic strip of 101 coloured frames. The fixture's helpers
 * publish values into the processor that every meter reads, and each timerCallback call is treated
 * as one tick. The tests then read the meter's shown value, velocity and gain, and the snapshot
 * frame. The expected frames fit shown × gain × 100, capped at 90. Level meters use gain 1.6 and
 * move like a spring that overshoots. Gain-reduction meters use gain 1.4 and jump at once to 1 −
 * meanGain, kept within 0 to 1.
 */
#include "FilmStrips.h"
#include "imageAnimator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
    constexpr int meterFrames = 101;
    constexpr int meterRowsPerFrame = 83;
    constexpr int meterWidth = 6;

    enum Source
    {
        levelLeft = 0,
        gainReductionLeft = 1,
        levelRight = 2,
        gainReductionRight = 3
    };
}

/** One meter on a synthetic strip, ticked by hand. */
class Meter : public ::testing::Test
{
protected:
    // The timer is stopped, so only tick moves the meter. Each meter reads the fixture's
    // processor.
    std::unique_ptr<imageAnimator> makeMeter (int source)
    {
        auto meter = std::make_unique<imageAnimator> (filmstrips::makeStrip (meterWidth, meterFrames, meterRowsPerFrame),
                                                      &processor, meterRowsPerFrame, source);
        meter->stopTimer();
        meter->setBounds (0, 0, meterWidth, meterRowsPerFrame);
        return meter;
    }

    // Any source other than levelRight writes the left input level, including both gain-reduction
    // sources.
    void setLevel (int source, float level)
    {
        (source == levelRight ? processor.inputLevelRight : processor.inputLevelLeft).publish (level);
    }

    // Both gain-reduction meters read this one value.
    void setMeanGain (float meanGain) { processor.meterCompressor->meanGain.publish (meanGain); }

    static void tick (imageAnimator& meter, int ticks = 1)
    {
        for (int i = 0; i < ticks; ++i)
            meter.timerCallback();
    }

    static int frame (imageAnimator& meter) { return filmstrips::frameShownBy (meter); }

    // Shared by every meter a test makes, so one published value reaches all of them.
    OmbrelaneAudioProcessor processor;
};

TEST_F (Meter, StartsAtRestOnFrameZeroWithItsTimerRunningEveryTenMilliseconds)
{
    const auto strip = filmstrips::makeStrip (meterWidth, meterFrames, meterRowsPerFrame);
    imageAnimator meter (strip, &processor, meterRowsPerFrame, levelLeft);
    meter.setBounds (0, 0, meterWidth, meterRowsPerFrame);

    EXPECT_TRUE (meter.isTimerRunning());
    EXPECT_EQ (meter.getTimerInterval(), 10);
    EXPECT_EQ (meter.processor, &processor);
    EXPECT_EQ (meter.stripWidth, meterWidth);
    EXPECT_EQ (meter.stripHeight, meterFrames * meterRowsPerFrame);
    // At rest the shown value and velocity are 0 and the gain is 1. The first tick sets the
    // source's gain.
    EXPECT_EQ (meter.shown, 0.0f);
    EXPECT_EQ (meter.velocity, 0.0f);
    EXPECT_EQ (meter.gain, 1.0f);

    setLevel (levelLeft, 0.5f);
    EXPECT_EQ (frame (meter), 0) << "nothing moves before the first tick";
}

class LevelMeter : public Meter, public ::testing::WithParamInterface<int>
{
};

TEST_P (LevelMeter, StepFromRestOvershootsAndSettles)
{
    const int source = GetParam();
    auto meter = makeMeter (source);
    setLevel (source, 0.5f);

    // One tick from rest: 0.03128 × 1.6 × 100 ≈ 5.0, which gives frame 5.
    tick (*meter);
    EXPECT_NEAR (meter->shown, 0.03128f, 1e-7f);
    EXPECT_EQ (meter->gain, 1.6f);
    EXPECT_EQ (frame (*meter), 5);

    // The spring overshoots. It first reaches 0.5 at tick 12 (0.5073, frame 81), peaks at tick 15
    // near 0.5230 (frame 84), and from tick 26 on stays on frame 80, that is 0.5 × 160.
    int firstTickAtLevel = 0, peakTick = 0;
    float peak = meter->shown;

    for (int t = 2; t <= 400; ++t)
    {
        tick (*meter);

        if (firstTickAtLevel == 0 && meter->shown >= 0.5f)
        {
            firstTickAtLevel = t;
            EXPECT_NEAR (meter->shown, 0.5073f, 1e-4f);
            EXPECT_EQ (frame (*meter), 81);
        }

        if (meter->shown > peak)
        {
            peak = meter->shown;
            peakTick = t;
        }

        if (t == 15)
        {
            EXPECT_EQ (frame (*meter), 84);
        }

        if (t == 25)
        {
            EXPECT_NE (frame (*meter), 80);
        }

        if (t >= 26)
        {
            ASSERT_EQ (frame (*meter), 80) << "tick " << t;
        }
    }

    EXPECT_EQ (firstTickAtLevel, 12);
    EXPECT_EQ (peakTick, 15);
    EXPECT_NEAR (peak, 0.5230f, 1e-4f);
}

TEST_P (LevelMeter, FallToSilenceUndershootsWhileTheDrawingStaysOnFrameZero)
{
    const int source = GetParam();
    auto meter = makeMeter (source);
    setLevel (source, 0.5f);
    tick (*meter, 600);
    ASSERT_EQ (frame (*meter), 80);

    // On the fall to silence the shown value dips below zero, to about −0.023 at tick 15. The
    // frame stays at 0 from tick 12 on.
    setLevel (source, 0.0f);
    float lowest = 0.0f;

    for (int t = 1; t <= 60; ++t)
    {
        tick (*meter);

        if (t == 11)
        {
            EXPECT_NE (frame (*meter), 0);
        }
        if (t >= 12)
        {
            EXPECT_EQ (frame (*meter), 0) << "tick " << t;
        }
        if (t == 15)
        {
            EXPECT_NEAR (meter->shown, -0.023f, 0.001f);
        }

        lowest = std::min (lowest, meter->shown);
    }

    EXPECT_LT (lowest, 0.0f);
}

namespace
{
    struct SettledLevelCase
    {
        float level;
        int frame;
    };

    // Settled frames are level × 160: 0.1 gives 16 and 0.25 gives 40. 0.5625 × 160 = 90 reaches
    // the cap, so 1 and 2 also show frame 90.
    const SettledLevelCase settledLevelCases[] = {
        { 0.0f, 0 }, { 0.1f, 16 }, { 0.25f, 40 }, { 0.5f, 80 },
        { 0.5625f, 90 }, { 1.0f, 90 }, { 2.0f, 90 },
    };
}

TEST_P (LevelMeter, SettledLevelsShowTheirFramesCappedAtNinety)
{
    const int source = GetParam();

    for (const auto& c : settledLevelCases)
    {
        auto meter = makeMeter (source);
        setLevel (source, c.level);
        tick (*meter, 600);
        EXPECT_NEAR (meter->shown, c.level, 1e-5f) << "level " << c.level;
        EXPECT_EQ (frame (*meter), c.frame) << "level " << c.level;
    }
}

TEST_P (LevelMeter, AnOverloadLeavesFrameNinetyOnlyAtTheEighthTickOfItsFall)
{
    const int source = GetParam();
    auto meter = makeMeter (source);
    setLevel (source, 2.0f);
    // The shown value settles at 2, far above the 90-frame cap (2 × 160 = 320). Falling from there
    // toward 0.25, it takes eight ticks to drop below 0.5625.
    tick (*meter, 600);
    EXPECT_NEAR (meter->shown, 2.0f, 1e-5f) << "the spring follows a level above 1 in full";

    setLevel (source, 0.25f);
    tick (*meter, 7);
    EXPECT_EQ (frame (*meter), 90);
    tick (*meter);
    EXPECT_LT (frame (*meter), 90);
}

INSTANTIATE_TEST_SUITE_P (BothChannels, LevelMeter, ::testing::Values ((int) levelLeft, (int) levelRight));

namespace
{
    struct GainReductionCase
    {
        float meanGain;
        int frame;
    };

    // Frames are (1 − meanGain) × 140: 0.9 gives 14, 0.8 gives 28 and 0.5 gives 70. 0.3 would give
    // 98 and is capped at 90. meanGain above 1 shows 0, and values at or below 0.3 all show 90.
    const GainReductionCase gainReductionCases[] = {
        { 1.5f, 0 }, { 1.0f, 0 }, { 0.9f, 14 }, { 0.8f, 28 }, { 0.5f, 70 },
        { 0.3f, 90 }, { 0.1f, 90 }, { 0.0f, 90 }, { -0.5f, 90 },
    };
}

class GainReductionMeter : public Meter, public ::testing::WithParamInterface<int>
{
};

TEST_P (GainReductionMeter, ShowsOneMinusMeanGainAtOnce)
{
    const int source = GetParam();

    for (const auto& c : gainReductionCases)
    {
        auto meter = makeMeter (source);
        setMeanGain (c.meanGain);
        tick (*meter);
        // The gain is 1.4 for gain-reduction meters, whatever the meanGain.
        EXPECT_EQ (meter->gain, 1.4f);
        // The shown value is held within 0 to 1 even for meanGain 1.5 or −0.5.
        EXPECT_GE (meter->shown, 0.0f);
        EXPECT_LE (meter->shown, 1.0f);
        EXPECT_EQ (frame (*meter), c.frame) << "meanGain " << c.meanGain;
    }
}

TEST_P (GainReductionMeter, IgnoresTheInputLevels)
{
    const int source = GetParam();
    auto meter = makeMeter (source);
    setMeanGain (1.0f);
    setLevel (levelLeft, 0.5f);
    setLevel (levelRight, 0.5f);

    // Levels of 0.5 would put a level meter on frame 80; a gain-reduction meter must ignore them
    // and stay on frame 0 at meanGain 1.
    tick (*meter, 20);

    EXPECT_EQ (frame (*meter), 0);
}

INSTANTIATE_TEST_SUITE_P (BothChannels, GainReductionMeter, ::testing::Values ((int) gainReductionLeft, (int) gainReductionRight));

TEST_F (Meter, UnknownSourcesStayOnFrameZero)
{
    setLevel (levelLeft, 0.5f);
    setLevel (levelRight, 0.5f);
    setMeanGain (0.0f);

    // Sources outside 0 to 3 stay at 0 but still take gain 1.4.
    for (int source : { -1, 4, 7 })
    {
        auto meter = makeMeter (source);
        tick (*meter, 20);
        EXPECT_EQ (meter->shown, 0.0f) << "source " << source;
        EXPECT_EQ (meter->gain, 1.4f) << "source " << source;
        EXPECT_EQ (frame (*meter), 0) << "source " << source;
    }
}

TEST_F (Meter, NonFiniteValuesNeverReachTheStateOrTheFrame)
{
    // The largest float and its negative are finite, but they sit in this list with NaN and the
    // infinities.
    const float nonFinite[] = { std::numeric_limits<float>::quiet_NaN(),
                                std::numeric_limits<float>::infinity(),
                                -std::numeric_limits<float>::infinity(),
                                std::numeric_limits<float>::max(),
                                -std::numeric_limits<float>::max() };

    for (int source : { levelLeft, gainReductionLeft, levelRight, gainReductionRight })
    {
        for (float bad : nonFinite)
        {
            for (float before : { 0.0f, 0.5f })
            {
                auto meter = makeMeter (source);
                setLevel (source, before);
                // meanGain of 1 − before gives a reduction equal to before, so level and
                // gain-reduction meters move together.
                setMeanGain (1.0f - before);
                tick (*meter, 30);   // caught moving, not at rest

                setLevel (source, bad);
                // For gain-reduction sources, setLevel also writes the bad value into the left
                // input level.
                setMeanGain (bad);

                for (int t = 1; t <= 50; ++t)
                {
                    tick (*meter);
                    ASSERT_TRUE (std::isfinite (meter->shown)) << "source " << source << " value " << bad << " tick " << t;
                    ASSERT_TRUE (std::isfinite (meter->velocity)) << "source " << source << " value " << bad << " tick " << t;
                    const int shownFrame = frame (*meter);
                    ASSERT_GE (shownFrame, 0) << "source " << source << " value " << bad << " tick " << t;
                    ASSERT_LE (shownFrame, 90) << "source " << source << " value " << bad << " tick " << t;
                }

                // Once the values are sound again the meter follows them.
                setLevel (source, 0.25f);
                setMeanGain (0.75f);
                tick (*meter, 600);
                // Level meters: 0.25 × 160 = 40. Gain-reduction meters: (1 − 0.75) × 140 = 35.
                EXPECT_EQ (frame (*meter), source == levelLeft || source == levelRight ? 40 : 35)
                    << "source " << source << " value " << bad;
            }
        }
    }
}
