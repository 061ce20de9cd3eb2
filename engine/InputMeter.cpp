/*
 * Runs the input meters' schedule on per-channel running sums of RMS levels. startBlock lets a
 * block be measured while fewer than two have been added since the last publication. Otherwise it
 * publishes each channel's mean, zeroes the sums and the count, and asks for no measurement.
 * addMeasuredBlock turns a block's sums of squares into RMS levels and adds them, with one more to
 * the count; reset publishes 0 and clears the same state.
 */
#include "InputMeter.h"

#include <cmath>

namespace
{
    // Also the divisor of the mean: levels a and b from two blocks are published as (a + b) / 2.
    constexpr int blocksMeasuredPerPublication = 2;
}

InputMeter::InputMeter (PublishedValue<float>& inputLevelLeft, PublishedValue<float>& inputLevelRight) noexcept
    : inputLevelLeft (inputLevelLeft), inputLevelRight (inputLevelRight)
{
}

void InputMeter::reset() noexcept
{
    inputLevelLeft.publish (0.0f);
    inputLevelRight.publish (0.0f);
    rmsSumLeft.store (0.0f, std::memory_order_relaxed);
    rmsSumRight.store (0.0f, std::memory_order_relaxed);
    rmsBlockCount.store (0, std::memory_order_relaxed);
}

bool InputMeter::startBlock() noexcept
{
    // Counts 0 and 1 measure the block; the block that starts at count 2 publishes instead.
    if (rmsBlockCount.load (std::memory_order_relaxed) < blocksMeasuredPerPublication)
        return true;

    constexpr auto blocksMeasured = (float) blocksMeasuredPerPublication;
    inputLevelLeft.publish (rmsSumLeft.load (std::memory_order_relaxed) / blocksMeasured);
    inputLevelRight.publish (rmsSumRight.load (std::memory_order_relaxed) / blocksMeasured);
    rmsSumLeft.store (0.0f, std::memory_order_relaxed);
    rmsSumRight.store (0.0f, std::memory_order_relaxed);
    rmsBlockCount.store (0, std::memory_order_relaxed);
    return false;
}

void InputMeter::addMeasuredBlock (Doubles2 sumsOfSquares, int numSamples, bool inputFlaggedClear) noexcept
{
    // juce::AudioBuffer::getRMSLevel's arithmetic: the float squares summed in
    // sample order into a double, then the root of their mean as a float.
    auto rms = [&] (double sumOfSquares)
    {
        // An empty block, or one the host flagged clear, adds a level of 0 but still counts toward
        // the two.
        if (numSamples <= 0 || inputFlaggedClear)
            return 0.0f;

        return (float) std::sqrt (sumOfSquares / numSamples);
    };

    // A block holding NaN or infinite samples counts as silence for the meters.
    auto finiteOrZero = [] (float level) { return std::isfinite (level) ? level : 0.0f; };

    rmsSumLeft.store (rmsSumLeft.load (std::memory_order_relaxed) + finiteOrZero (rms (sumsOfSquares.lane0())),
                      std::memory_order_relaxed);
    rmsSumRight.store (rmsSumRight.load (std::memory_order_relaxed) + finiteOrZero (rms (sumsOfSquares.lane1())),
                       std::memory_order_relaxed);
    rmsBlockCount.store (rmsBlockCount.load (std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}
