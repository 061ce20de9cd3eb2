#pragma once

/*  The values a compressor block's sample loop runs on, shared by the block
    (dynamicsBlock2) and by the pass that runs two blocks side by side
    (CompressorLanes).
*/

/** The working coefficients derived from a block's ten settings. */
struct CompressorCoefficients
{
    static constexpr int basicPath = 0;
    static constexpr int fullPath = 1;      // with the ceiling, the gate and a gain clamped at 0

    /** The full path's ceiling where ceilingLevel is 0, which means none. */
    static constexpr float ceilingWhenNone = 1000.0f;

    float thresholdLevel, ratioFactor, wetGain, attackCoeff, releaseCoeff;
    float ceilingLevel, gateLevel, gateAttackCoeff, gateDecayCoeff, dryGain;
    int mode;

    bool isFullPath() const noexcept { return mode != basicPath; }

    /** The full path's limit on g x peakHold: above it, g becomes ceiling / peakHold. */
    float ceiling() const noexcept { return ceilingLevel == 0.0f ? ceilingWhenNone : ceilingLevel; }
};

/** What a block carries from one sample to the next. */
struct CompressorStates
{
    float envelope, peakHold, gateEnvelope;
};

/** What a block's processing starts from: the coefficients in force and the states. */
struct CompressorBlockStart
{
    CompressorCoefficients coefficients;
    CompressorStates states;
};
