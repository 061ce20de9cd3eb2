#include "CompressorLanes.h"

#include <limits>

namespace
{
    bool isFullPath (const dynamicsBlock2::Coefficients& c) noexcept
    {
        return c.mode != 0;
    }

    // The basic path has no gate: an envelope that stays at exactly 1 (it
    // opens from 1 by a coefficient of 0 and decays by a factor of 1) leaves
    // g * gate + dryGain equal to the basic path's g + dryGain.
    float gateStart (const dynamicsBlock2& block, const dynamicsBlock2::Coefficients& c) noexcept
    {
        return isFullPath (c) ? block.gateEnvelope : 1.0f;
    }

    float gateAttackOf (const dynamicsBlock2::Coefficients& c) noexcept  { return isFullPath (c) ? c.gateAttackCoeff : 0.0f; }
    float gateDecayOf (const dynamicsBlock2::Coefficients& c) noexcept   { return isFullPath (c) ? c.gateDecayCoeff : 1.0f; }
}

CompressorLanes::CompressorLanes (dynamicsBlock2& appliedBlock, dynamicsBlock2* measuredBlock) noexcept
    : applied (appliedBlock), measured (measuredBlock)
{
    applied.refreshCoefficientsIfChanged();
    appliedCoefficients = applied.active;

    // Without a measured block, lanes 1 and 3 repeat the applied block and are not kept.
    dynamicsBlock2& second = measured != nullptr ? *measured : applied;
    second.refreshCoefficientsIfChanged();
    measuredCoefficients = second.active;

    const auto& a = appliedCoefficients;
    const auto& m = measuredCoefficients;

    attack = Floats4::alternating (a.attackCoeff, m.attackCoeff);
    fall = Floats4::alternating (1.0f - a.releaseCoeff, 1.0f - m.releaseCoeff);
    gateLevel = Floats4::alternating (a.gateLevel, m.gateLevel);
    gateAttack = Floats4::alternating (gateAttackOf (a), gateAttackOf (m));
    gateDecay = Floats4::alternating (gateDecayOf (a), gateDecayOf (m));

    envelope = Floats4::alternating (applied.envelope, second.envelope);
    peakHold = Floats4::alternating (applied.peakHold, second.peakHold);
    gateEnvelope = Floats4::alternating (gateStart (applied, a), gateStart (second, m));

    appliedLaw = lawOf (a);
    measuredLaw = lawOf (m);
    appliedDryGain = Floats4::broadcast (a.dryGain);
    sums = Floats4::broadcast (0.0f);
}

CompressorLanes::GainLaw CompressorLanes::lawOf (const dynamicsBlock2::Coefficients& c) noexcept
{
    constexpr float infinity = std::numeric_limits<float>::infinity();
    const bool full = isFullPath (c);

    GainLaw law;
    law.threshold = Floats4::broadcast (c.thresholdLevel);
    law.ratioFactor = Floats4::broadcast (c.ratioFactor);
    law.wetGain = Floats4::broadcast (c.wetGain);
    law.lowestGain = Floats4::broadcast (full ? 0.0f : -infinity);
    law.ceiling = Floats4::broadcast (! full ? infinity : c.ceilingLevel == 0.0f ? 1000.0f : c.ceilingLevel);
    return law;
}

void CompressorLanes::padTracks (int numFrames) noexcept
{
    for (int i = 2 * numFrames; i < 2 * ((numFrames + 3) / 4) * 4; ++i)
        envelopes[i] = peaks[i] = gates[i] = 0.0f;
}

void CompressorLanes::storeStates (dynamicsBlock2& block, const dynamicsBlock2::Coefficients& c,
                                   float env, float peak, float gate) noexcept
{
    block.envelope = env;

    // The basic path leaves these two states alone.
    if (isFullPath (c))
    {
        block.peakHold = peak;
        block.gateEnvelope = gate;
    }
}

void CompressorLanes::finish (int numSamples) noexcept
{
    storeStates (applied, appliedCoefficients, envelope.first(), peakHold.first(), gateEnvelope.first());
    applied.publishMeanGain (sums.first(), numSamples);
    applied.flushStates();

    if (measured != nullptr)
    {
        storeStates (*measured, measuredCoefficients, envelope.second(), peakHold.second(), gateEnvelope.second());
        measured->publishMeanGain (sums.second(), numSamples);
        measured->flushStates();
    }
}
