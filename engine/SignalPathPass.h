#pragma once

#include "ButterworthLowPass.h"
#include "SimdPack.h"
#include "dynamicsBlock2.h"

/** A processed block's signal path in a single pass over its frames:

        low  = the input's low band (leftLowSplitFilter, rightLowSplitFilter)
        out  = the input through `compressor`, while `meterCompressor` runs on
               the same input for its meanGain alone
        out  = (low x lowBandMix + out) x outputGain

    and, when the input is measured, its sums of squares for the meters.
    Every value rounds as in the stage-by-stage formulas; running them
    together, a chunk of frames at a time, lets their chains of dependent
    operations overlap.
*/
struct SignalPathPass
{
    /** The block's mix settings, taken once at its start. */
    struct Mix
    {
        float lowBandMix;
        float outputGain;
    };

    /** Processes the block in place, hands the filters and both compressor
        blocks their states back and publishes the blocks' meanGain. Returns
        the input's sums of squares (left in lane 0, right in lane 1) when
        measuringInput, otherwise zero. */
    Doubles2 run (float* left, float* right, int numSamples, Mix mix, bool measuringInput) noexcept;

    dynamicsBlock2& compressor;
    dynamicsBlock2& meterCompressor;
    ButterworthLowPass& leftLowSplitFilter;
    ButterworthLowPass& rightLowSplitFilter;
};
