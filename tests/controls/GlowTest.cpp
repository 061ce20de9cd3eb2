/*
 * Checks the glow animator against a synthetic strip whose frames each have their own colour, so a
 * snapshot tells which frame was drawn. The loop test stops the timer and calls timerCallback by
 * hand, so each call is one tick, and compares the shown frames with a precomputed 100-tick loop.
 */
#include "FilmStrips.h"
#include "imageAnimator2.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
    constexpr int glowFrames = 52;
    constexpr int glowRowsPerFrame = 572;
    constexpr int glowWidth = 2;

    // 52 frames of 572 rows on a strip two pixels wide, with bounds exactly one frame tall.
    std::unique_ptr<imageAnimator2> makeGlow()
    {
        auto glow = std::make_unique<imageAnimator2> (filmstrips::makeStrip (glowWidth, glowFrames, glowRowsPerFrame), glowRowsPerFrame);
        glow->setBounds (0, 0, glowWidth, glowRowsPerFrame);
        return glow;
    }

    /** Every frame twice, except 12, 26, 39 and 51, which show for one tick each. */
    std::vector<int> expectedLoop()
    {
        std::vector<int> frames;

        for (int f = 0; f < glowFrames; ++f)
        {
            const bool once = f == 12 || f == 26 || f == 39 || f == 51;
            // 48 frames shown twice plus 4 shown once gives the 100 ticks asserted below.
            frames.insert (frames.end(), once ? 1 : 2, f);
        }

        return frames;
    }
}

TEST (Glow, StartsAtPhaseZeroWithItsTimerRunningEveryTenMilliseconds)
{
    auto glow = makeGlow();

    EXPECT_TRUE (glow->isTimerRunning());
    EXPECT_EQ (glow->getTimerInterval(), 10);
    EXPECT_EQ (glow->stripWidth, glowWidth);
    EXPECT_EQ (glow->stripHeight, glowFrames * glowRowsPerFrame);
    EXPECT_EQ (glow->phase, 0.0f);
    EXPECT_EQ (filmstrips::frameShownBy (*glow), 0);
}

TEST (Glow, EveryLoopRunsThroughAllFramesInOneHundredTicksAndEndsExactlyAtZero)
{
    auto glow = makeGlow();
    glow->stopTimer();
    const auto expected = expectedLoop();
    ASSERT_EQ (expected.size(), 100u);

    for (int loop = 0; loop < 3; ++loop)
    {
        std::vector<int> shown;

        for (int t = 0; t < 100; ++t)
        {
            shown.push_back (filmstrips::frameShownBy (*glow));

            // Just before the last tick of a loop the phase sits under 0.99, and the next callback
            // must bring it back to exactly 0.
            if (t == 99)
            {
                EXPECT_LT (glow->phase, 0.99f);
                EXPECT_GT (glow->phase, 0.9899f);
            }

            glow->timerCallback();
        }

        EXPECT_EQ (shown, expected) << "loop " << loop;
        EXPECT_EQ (glow->phase, 0.0f) << "loop " << loop;
    }
}
