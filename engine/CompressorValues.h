#pragma once

/*  The values a compressor block's sample loop runs on, shared by the block
    (dynamicsBlock2) and by the pass that runs two blocks side by side
    (CompressorLanes).
*/

/** The working coefficients derived from a block's ten settings. */
struct CompressorCoefficients
{
    float thresholdLevel, ratioFactor, wetGain, attackCoeff, releaseCoeff;
    float ceilingLevel, gateLevel, gateAttackCoeff, gateDecayCoeff, dryGain;
    int mode; // 0 basic path, 1 full path (ceiling, gate, clamped gain)

    bool isFullPath() const noexcept { return mode != 0; }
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
