#pragma once

#include "FactoryValues.h"
#include "dynamicsBlock2.h"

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

    /** The order of Threshold's four writes: the editor's refresh writes the
        output compressor's mix before its threshold, a turn of the Threshold
        dial its threshold first. A block in progress meanwhile runs with the
        settings in force at its start, whatever the order. */
    enum class Order
    {
        refresh,
        gesture
    };

    /** Writes, one after the other, what parameter `index` at value v gives
        to an engine that has setCompressor (setting, value),
        setMeterCompressor (setting, value), setLowBandMix (value) and
        setMakeUpBoost (value). Parameters other than 0 to 4 give nothing. */
    template <typename Engine>
    void write (Engine& engine, int index, float v, Order order) noexcept
    {
        switch (index)
        {
            case ratioParam:
                engine.setCompressor (dynamicsBlock2::ratioSetting, v);
                engine.setMeterCompressor (dynamicsBlock2::ratioSetting, v);
                break;

            case thresholdParam:
                if (order == Order::refresh)
                {
                    engine.setCompressor (dynamicsBlock2::mixSetting, compressorMix (v));
                    engine.setCompressor (dynamicsBlock2::thresholdSetting, compressorThreshold (v));
                }
                else
                {
                    engine.setCompressor (dynamicsBlock2::thresholdSetting, compressorThreshold (v));
                    engine.setCompressor (dynamicsBlock2::mixSetting, compressorMix (v));
                }

                engine.setLowBandMix (lowBandMix (v));
                engine.setMeterCompressor (dynamicsBlock2::thresholdSetting, meterThreshold (v));
                break;

            case makeUpGainParam:
                engine.setMakeUpBoost (makeUpBoost (v));
                break;

            case attackParam:
                engine.setCompressor (dynamicsBlock2::attackSetting, v);
                engine.setMeterCompressor (dynamicsBlock2::attackSetting, v);
                break;

            case releaseParam:
                engine.setCompressor (dynamicsBlock2::releaseSetting, v);
                engine.setMeterCompressor (dynamicsBlock2::releaseSetting, v);
                break;

            default:
                break;
        }
    }
}
