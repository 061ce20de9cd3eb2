#pragma once

#include "PublishedValue.h"
#include "SimdPack.h"

#include <atomic>

/** The input level meters' schedule. Two processed blocks are measured,
    the third publishes the mean of their RMS levels and is not measured,
    and so on, counted from the last reset().

    Runs on the audio thread; reset() comes from the host's preparation and
    release calls, so the running sums are atomic words too.
*/
class InputMeter
{
public:
    InputMeter (PublishedValue<float>& inputLevelLeft, PublishedValue<float>& inputLevelRight) noexcept;

    /** Starts a processed block: true when it is to be measured; false when
        it publishes the levels of the two blocks before it instead. */
    bool startBlock() noexcept;

    /** Adds a measured block's RMS levels, given as the sums of the squares
        of its input samples per channel (left in lane 0, right in lane 1). */
    void addMeasuredBlock (Doubles2 sumsOfSquares, int numSamples, bool inputFlaggedClear) noexcept;

    /** Publishes levels of 0 and restarts the schedule. */
    void reset() noexcept;

private:
    friend struct EngineTestAccess;

    PublishedValue<float>& inputLevelLeft;
    PublishedValue<float>& inputLevelRight;
    std::atomic<float> rmsSumLeft { 0.0f };
    std::atomic<float> rmsSumRight { 0.0f };
    std::atomic<int> rmsBlockCount { 0 };
};
