/*
 * Runs a stereo-linked compressor with an optional ceiling and gate. Settings are atomics written
 * from any thread, and each write bumps settingsVersion. At the start of a block, the audio thread
 * re-derives the coefficients when that version differs from the one it last used. Per sample, an
 * envelope gives a gain from threshold and ratio; the full path also limits the gain through
 * peakHold and multiplies it by a gate envelope. Each block ends by publishing the mean gain and
 * flushing the states.
 */
#include "dynamicsBlock2.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace
{
    // x is computed in single precision by the caller; the power is taken in double.
    float p10 (float x) noexcept
    {
        return (float) std::pow (10.0, (double) x);
    }

    bool isFinite (float x) noexcept
    {
        return std::isfinite (x);
    }

    /** A state below this, widened to double, is set to 0 at the end of a block. */
    constexpr double statesFlushedBelow = 1e-10;
}

dynamicsBlock2::dynamicsBlock2 (double sampleRate) noexcept
    : sampleRate (sampleRate)
{
    for (int i = 0; i < numSettings; ++i)
        settings[i].store (defaultSettings[i], std::memory_order_relaxed);

    // settingsVersion starts at 1 and activeVersion at 0, so the defaults are derived here at
    // once.
    refreshCoefficientsIfChanged();
}

void dynamicsBlock2::Init (double sampleRate) noexcept
{
    this->sampleRate.store (sampleRate, std::memory_order_relaxed);
    announceChange();
}

void dynamicsBlock2::setMyParameter (int index, float value) noexcept
{
    // An index out of range still announces a change and costs one needless derivation.
    if (index >= 0 && index < numSettings)
        settings[index].store (value, std::memory_order_relaxed);

    announceChange();
}

void dynamicsBlock2::announceChange() noexcept
{
    // Release pairs with the acquire in refreshCoefficientsIfChanged. A block that sees the new
    // version also sees the setting stores made before it.
    settingsVersion.fetch_add (1, std::memory_order_release);
}

dynamicsBlock2::Coefficients dynamicsBlock2::getCoefficients() const noexcept
{
    // The settings are copied once, so derive works on one snapshot.
    float s[numSettings];

    for (int i = 0; i < numSettings; ++i)
        s[i] = settings[i].load (std::memory_order_relaxed);

    return derive (s);
}

float dynamicsBlock2::attackCoefficientOf (float attack) noexcept
{
    // A setting of 0 gives about 0.995, a fast attack. A setting of 1 gives about 0.00995.
    return p10 (-2.0f * attack - 0.002f);
}

float dynamicsBlock2::releaseCoefficientOf (float release) noexcept
{
    // A setting of 0 gives 0.01 and 1 gives 0.0001. processBlock decays by 1 minus this value.
    return p10 (release * -3.0f - 2.0f);
}

dynamicsBlock2::Coefficients dynamicsBlock2::derive (const float (&s)[numSettings]) noexcept
{
    Coefficients c {};

    c.mode = Coefficients::basicPath;
    // 10^(2s-2): a setting of 1 gives level 1.0, and 0.5 gives 0.1.
    c.thresholdLevel = p10 ((s[thresholdSetting] + s[thresholdSetting]) - 2.0f);
    // The default 0.2 gives 0, leaving the basic path. A setting of 1 gives 2, then (1*16)*1+1 =
    // 17. A setting of 0 gives -0.5, then -0.3.
    c.ratioFactor = s[ratioSetting] * 2.5f - 0.5f;

    if (c.ratioFactor > 1.0f)
    {
        const float t = c.ratioFactor - 1.0f;
        c.ratioFactor = (t * 16.0f) * t + 1.0f;
        c.mode = Coefficients::fullPath;
    }

    if (c.ratioFactor < 0.0f)
    {
        c.ratioFactor = c.ratioFactor * 0.6f;
        c.mode = Coefficients::fullPath;
    }

    // 10^(2s): a setting of 0 gives 1, and 1 gives 100.
    const float trimBase = p10 (s[outputTrimSetting] + s[outputTrimSetting]);
    c.attackCoeff = attackCoefficientOf (s[attackSetting]);
    c.releaseCoeff = releaseCoefficientOf (s[releaseSetting]);

    if ((double) s[ceilingSetting] > 0.98)
    {
        c.ceilingLevel = 0.0f;
    }
    else
    {
        // The cast truncates toward zero. A setting of 0.5 gives k = -5, so the level is
        // 10^-0.25*0.99 ≈ 0.557. A setting of 0 gives 0.099.
        const int k = (int) ((double) s[ceilingSetting] * 30.0 - 20.0);
        c.ceilingLevel = p10 ((float) k / 20.0f) * 0.99f;
        c.mode = Coefficients::fullPath;
    }

    if ((double) s[gateThresholdSetting] < 0.02)
    {
        c.gateLevel = 0.0f;
    }
    else
    {
        // 10^(3s-3): a setting of 1 gives 1, and 0.5 gives about 0.032.
        c.gateLevel = p10 (s[gateThresholdSetting] * 3.0f - 3.0f);
        c.mode = Coefficients::fullPath;
    }

    // A setting of 0.5 gives 1 - 10^-3.65 ≈ 0.99978 per sample.
    c.gateDecayCoeff = 1.0f - p10 (s[gateDecaySetting] * -3.3f - 2.0f);
    c.gateAttackCoeff = p10 (s[gateAttackSetting] * -3.0f - 0.002f);

    // A negative ratio shrinks further with a low threshold. At a threshold level of 0.01, it is
    // multiplied by 0.15.
    if (c.ratioFactor < 0.0f && c.thresholdLevel < 0.1f)
        c.ratioFactor = c.ratioFactor * (c.thresholdLevel * 15.0f);

    c.dryGain = 1.0f - s[mixSetting];
    c.wetGain = trimBase * s[mixSetting];
    return c;
}

void dynamicsBlock2::refreshCoefficientsIfChanged() noexcept
{
    const auto version = settingsVersion.load (std::memory_order_acquire);

    if (version != activeVersion)
    {
        active = getCoefficients();
        activeVersion = version;
    }
}

void dynamicsBlock2::processBlock (float* left, float* right, int numSamples) noexcept
{
    refreshCoefficientsIfChanged();
    const Coefficients& c = active;
    const bool fullPath = c.isFullPath();
    const float fall = 1.0f - c.releaseCoeff;
    const float ceiling = c.ceiling();
    float sum = 0.0f;

    for (int k = 0; k < numSamples; ++k)
    {
        // Taking the larger channel links the stereo gain.
        const float level = std::max (std::abs (left[k]), std::abs (right[k]));

        // A rising level pulls the envelope a fraction attackCoeff of the way toward it. Otherwise
        // the envelope decays by fall.
        envelope = level > envelope ? (level - envelope) * c.attackCoeff + envelope : envelope * fall;

        if (fullPath)
            peakHold = level > envelope ? level : peakHold * fall;

        // Above threshold, with the envelope at twice the threshold level and a ratio of 17, the
        // gain is wetGain / 18. A negative ratio raises the gain instead and can push it below 0,
        // which the full path clamps.
        float g = envelope > c.thresholdLevel ? c.wetGain / ((envelope / c.thresholdLevel - 1.0f) * c.ratioFactor + 1.0f)
                                              : c.wetGain;

        if (fullPath)
        {
            g = g < 0.0f ? 0.0f : g;
            g = g * peakHold > ceiling ? ceiling / peakHold : g;

            // Rising moves gateEnvelope a fraction gateAttackCoeff of the way toward 1. Falling
            // scales it by gateDecayCoeff.
            gateEnvelope = envelope > c.gateLevel ? (gateEnvelope + c.gateAttackCoeff) - gateEnvelope * c.gateAttackCoeff
                                                  : gateEnvelope * c.gateDecayCoeff;
        }

        // The basic path ignores the gate. In both paths dryGain passes the dry signal.
        const float factor = fullPath ? g * gateEnvelope + c.dryGain : g + c.dryGain;
        left[k] = left[k] * factor;
        right[k] = right[k] * factor;
        // The sum holds the wet gain only, not dryGain.
        sum = sum + g;
    }

    publishMeanGain (sum, numSamples);
    flushStates();
}

CompressorBlockStart dynamicsBlock2::beginBlock() noexcept
{
    refreshCoefficientsIfChanged();
    // The states are handed out by value. Until endBlock, the block's own states stay as they
    // were.
    return { active, { envelope, peakHold, gateEnvelope } };
}

void dynamicsBlock2::endBlock (const CompressorStates& statesAfter, float sumOfGains, int numSamples) noexcept
{
    envelope = statesAfter.envelope;
    peakHold = statesAfter.peakHold;
    gateEnvelope = statesAfter.gateEnvelope;
    publishMeanGain (sumOfGains, numSamples);
    flushStates();
}

void dynamicsBlock2::publishMeanGain (float sumOfGains, int numSamples) noexcept
{
    // The mean of no gains is undefined: an empty block keeps the last value.
    if (numSamples > 0)
    {
        const float mean = sumOfGains / (float) numSamples;

        // A non-finite input would otherwise reach the meters; keep the last good value.
        if (isFinite (mean))
            meanGain.publish (mean);
    }
}

void dynamicsBlock2::flushStates() noexcept
{
    // Tiny values are flushed to silence; a state that is not finite (from a
    // NaN or infinite input sample) would never recover, so it is reset too.
    for (float* state : { &envelope, &peakHold, &gateEnvelope })
        if (! isFinite (*state) || (double) *state < statesFlushedBelow)
            *state = 0.0f;
}
