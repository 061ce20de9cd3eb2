#include "dynamicsBlock2.h"

#include "CompressorLanes.h"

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
}

dynamicsBlock2::dynamicsBlock2 (double rate) noexcept
    : sampleRate (rate)
{
    for (int i = 0; i < numSettings; ++i)
        settings[i].store (defaultSettings[i], std::memory_order_relaxed);

    refreshCoefficientsIfChanged();
}

void dynamicsBlock2::Init (double rate) noexcept
{
    sampleRate.store (rate, std::memory_order_relaxed);
    announceChange();
}

void dynamicsBlock2::setMyParameter (int index, float value) noexcept
{
    if (index >= 0 && index < numSettings)
        settings[index].store (value, std::memory_order_relaxed);

    announceChange();
}

void dynamicsBlock2::announceChange() noexcept
{
    settingsVersion.fetch_add (1, std::memory_order_release);
}

dynamicsBlock2::Coefficients dynamicsBlock2::getCoefficients() const noexcept
{
    float s[numSettings];

    for (int i = 0; i < numSettings; ++i)
        s[i] = settings[i].load (std::memory_order_relaxed);

    return derive (s);
}

dynamicsBlock2::Coefficients dynamicsBlock2::derive (const float (&s)[numSettings]) noexcept
{
    Coefficients c {};

    c.mode = 0;
    c.thresholdLevel = p10 ((s[0] + s[0]) - 2.0f);
    c.ratioFactor = s[1] * 2.5f - 0.5f;

    if (c.ratioFactor > 1.0f)
    {
        const float t = c.ratioFactor - 1.0f;
        c.ratioFactor = (t * 16.0f) * t + 1.0f;
        c.mode = 1;
    }

    if (c.ratioFactor < 0.0f)
    {
        c.ratioFactor = c.ratioFactor * 0.6f;
        c.mode = 1;
    }

    const float trimBase = p10 (s[2] + s[2]);
    c.attackCoeff = p10 (-2.0f * s[3] - 0.002f);
    c.releaseCoeff = p10 (s[4] * -3.0f - 2.0f);

    if ((double) s[5] > 0.98)
    {
        c.ceilingLevel = 0.0f;
    }
    else
    {
        const int k = (int) ((double) s[5] * 30.0 - 20.0);
        c.ceilingLevel = p10 ((float) k / 20.0f) * 0.99f;
        c.mode = 1;
    }

    if ((double) s[6] < 0.02)
    {
        c.gateLevel = 0.0f;
    }
    else
    {
        c.gateLevel = p10 (s[6] * 3.0f - 3.0f);
        c.mode = 1;
    }

    c.gateDecayCoeff = 1.0f - p10 (s[8] * -3.3f - 2.0f);
    c.gateAttackCoeff = p10 (s[7] * -3.0f - 0.002f);

    if (c.ratioFactor < 0.0f && c.thresholdLevel < 0.1f)
        c.ratioFactor = c.ratioFactor * (c.thresholdLevel * 15.0f);

    c.dryGain = 1.0f - s[9];
    c.wetGain = trimBase * s[9];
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
    CompressorLanes lanes (*this, nullptr);

    for (int start = 0; start < numSamples; start += CompressorLanes::chunkSize)
    {
        const int count = std::min (CompressorLanes::chunkSize, numSamples - start);
        float* chunkLeft = left + start;
        float* chunkRight = right + start;

        for (int k = 0; k < count; ++k)
            lanes.track (k, CompressorLanes::linkedLevel (chunkLeft[k], chunkRight[k]));

        lanes.applyGains (count, [chunkLeft, chunkRight] (int frame, int numFrames, Floats4 factors) noexcept
        {
            CompressorLanes::scaleSamples (chunkLeft + frame, numFrames, factors);
            CompressorLanes::scaleSamples (chunkRight + frame, numFrames, factors);
        });
    }

    lanes.finish (numSamples);
}

void dynamicsBlock2::publishMeanGain (float sumOfGains, int numSamples) noexcept
{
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
        if (! isFinite (*state) || (double) *state < 1e-10)
            *state = 0.0f;
}
