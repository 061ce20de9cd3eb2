/*
 * Packs an applied and a measured compressor into four float lanes that alternate between the two,
 * for one block. The constructor copies both blocks' coefficients and starting states into
 * alternating lanes. The basic path gets neutral gate values, so it can share the full path's
 * arithmetic. statesAfter turns the lanes' final values back into each compressor's states.
 */
#include "CompressorLanes.h"

#include <limits>

namespace
{
    // The basic path has no gate: an envelope that stays at exactly 1 (it
    // opens from 1 by a coefficient of 0 and decays by a factor of 1) leaves
    // g * gate + dryGain equal to the basic path's g + dryGain.
    float gateStart (const CompressorBlockStart& start) noexcept
    {
        return start.coefficients.isFullPath() ? start.states.gateEnvelope : 1.0f;
    }

    float gateAttackOf (const CompressorCoefficients& c) noexcept  { return c.isFullPath() ? c.gateAttackCoeff : 0.0f; }
    float gateDecayOf (const CompressorCoefficients& c) noexcept   { return c.isFullPath() ? c.gateDecayCoeff : 1.0f; }
}

CompressorLanes::CompressorLanes (const CompressorBlockStart& applied, const CompressorBlockStart& measured) noexcept
    : appliedStart (applied), measuredStart (measured)
{
    const auto& a = applied.coefficients;
    const auto& m = measured.coefficients;

    attack = Floats4::alternating (a.attackCoeff, m.attackCoeff);
    fall = Floats4::alternating (1.0f - a.releaseCoeff, 1.0f - m.releaseCoeff);
    gateLevel = Floats4::alternating (a.gateLevel, m.gateLevel);
    gateAttack = Floats4::alternating (gateAttackOf (a), gateAttackOf (m));
    gateDecay = Floats4::alternating (gateDecayOf (a), gateDecayOf (m));

    envelope = Floats4::alternating (applied.states.envelope, measured.states.envelope);
    peakHold = Floats4::alternating (applied.states.peakHold, measured.states.peakHold);
    gateEnvelope = Floats4::alternating (gateStart (applied), gateStart (measured));

    // Each compressor keeps its own gain law, but only the applied one's dry gain is broadcast.
    appliedLaw = lawOf (a);
    measuredLaw = lawOf (m);
    appliedDryGain = Floats4::broadcast (a.dryGain);
    sums = Floats4::broadcast (0.0f);
}

CompressorLanes::GainLaw CompressorLanes::lawOf (const CompressorCoefficients& c) noexcept
{
    constexpr float infinity = std::numeric_limits<float>::infinity();
    const bool full = c.isFullPath();

    GainLaw law;
    law.threshold = Floats4::broadcast (c.thresholdLevel);
    law.ratioFactor = Floats4::broadcast (c.ratioFactor);
    law.wetGain = Floats4::broadcast (c.wetGain);
    // The full path clamps gain between 0 and ceiling(). The basic path gets -infinity and
    // +infinity, so neither bound ever takes effect there.
    law.lowestGain = Floats4::broadcast (full ? 0.0f : -infinity);
    law.ceiling = Floats4::broadcast (! full ? infinity : c.ceiling());
    return law;
}

void CompressorLanes::padTracks (int numFrames) noexcept
{
    // numFrames is rounded up to whole groups. Each frame fills two track entries, so the entries
    // from 2 x numFrames to the end of the last group started are zeroed. A numFrames of 0 starts
    // no group and zeroes nothing.
    const int groupsStarted = (numFrames + groupSize - 1) / groupSize;

    for (int i = 2 * numFrames; i < 2 * groupsStarted * groupSize; ++i)
        envelopes[i] = peaks[i] = gates[i] = 0.0f;
}

CompressorStates CompressorLanes::statesAfter (const CompressorBlockStart& start, float env, float peak, float gate) noexcept
{
    // The basic path leaves these two states alone.
    if (! start.coefficients.isFullPath())
        return { env, start.states.peakHold, start.states.gateEnvelope };

    return { env, peak, gate };
}
