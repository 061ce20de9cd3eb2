#pragma once

/** How parameter values become compressor settings, the low-band amount and
    the output boost. All in single precision, the product before the sum. */
namespace EngineSettings
{
    // 0.5 - 0.651 and 1 - 0.651 as the single-precision differences, not the nearest floats.
    constexpr float mixSlope = 0.5f - 0.651f;
    constexpr float meterThresholdSlope = 1.0f - 0.651f;

    /** Threshold setting of the output compressor: 0.376 at 0, 1 at 1. */
    inline float compressorThreshold (float v) noexcept { return v * 0.624f + 0.376f; }

    /** Wet mix of the output compressor: 0.651 at 0, 0.5 at 1. */
    inline float compressorMix (float v) noexcept { return v * mixSlope + 0.651f; }

    /** Share of the low band added back: 0.07 at 0, 0 at 1. */
    inline float lowBandMix (float v) noexcept { return v * -0.07f + 0.07f; }

    /** Threshold setting of the metering compressor: 0.651 at 0, 1 at 1. */
    inline float meterThreshold (float v) noexcept { return v * meterThresholdSlope + 0.651f; }

    /** Output boost: the output gain is 1 plus this. */
    inline float makeUpBoost (float v) noexcept { return v * 6.0f; }
}
