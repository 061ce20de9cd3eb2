#pragma once

#include "CompressorValues.h"
#include "SimdPack.h"

#include <cmath>

/** Runs the sample loops of two compressor blocks over the same stereo input
    side by side, with the same gains, states and sums of gains as each
    block's own loop (dynamicsBlock2::processBlock).

    The `applied` block's gain goes into the samples; the `measured` block
    only advances its states and its sum of gains. The blocks sit in the
    lanes of Floats4 packs: lanes 0 and 2 for `applied`, 1 and 3 for
    `measured`. A block on the basic path runs the full path's formulas with
    values that make them act as the basic path: no lower limit on the gain,
    an infinite ceiling, and a gate envelope held at exactly 1.

    The samples go in chunks of at most chunkSize frames, in two passes:
    track() runs, frame by frame, the envelope, peak-hold and gate
    recursions, the only values carried from one frame to the next, and
    keeps them for the chunk; applyGains() then takes four frames at a time
    through the gain law, which carries nothing. After the last chunk each
    block's states and sum of gains are handed back to it, to end its block.
*/
class CompressorLanes
{
public:
    static constexpr int chunkSize = 64;

    /** The gain law takes a chunk's frames in groups, one frame to a lane. */
    static constexpr int groupSize = Floats4::numLanes;

    /** Room for a chunk's values as pairs, one pair a frame, and for the
        padding of its last group. */
    static constexpr int pairBufferSize = 2 * chunkSize + 2 * groupSize;

    /** Starts each block from its coefficient set and states. */
    CompressorLanes (const CompressorBlockStart& applied, const CompressorBlockStart& measured) noexcept;

    /** The level the envelopes follow: the larger magnitude of the two channels. */
    static float linkedLevel (float left, float right) noexcept
    {
        const float l = std::abs (left);
        const float r = std::abs (right);
        return l < r ? r : l;
    }

    /** Advances the recursions by one frame, frame being its index in the chunk. */
    void track (int frame, float level) noexcept
    {
        const Floats4 input = Floats4::broadcast (level);
        envelope = Floats4::select (Floats4::lessThan (envelope, input),
                                    (input - envelope) * attack + envelope,
                                    envelope * fall);
        peakHold = Floats4::select (Floats4::lessThan (envelope, input), input, peakHold * fall);
        gateEnvelope = Floats4::select (Floats4::lessThan (gateLevel, envelope),
                                        (gateEnvelope + gateAttack) - gateEnvelope * gateAttack,
                                        gateEnvelope * gateDecay);

        envelope.storeFirstTwo (envelopes + 2 * frame);
        peakHold.storeFirstTwo (peaks + 2 * frame);
        gateEnvelope.storeFirstTwo (gates + 2 * frame);
    }

    /** Applies the gain law to the numFrames tracked frames of the chunk, adds
        the gains to the blocks' sums and hands the applied block's factors to
        write (int firstFrame, int numFrames, Floats4 factors), a group of at
        most groupSize frames at a time (lanes beyond numFrames are to be
        ignored). */
    template <typename WriteFactors>
    void applyGains (int numFrames, WriteFactors&& write) noexcept
    {
        padTracks (numFrames);

        for (int frame = 0; frame < numFrames; frame += groupSize)
        {
            const int framesInGroup = numFrames - frame < groupSize ? numFrames - frame : groupSize;
            const int at = 2 * frame;
            const int next = at + Floats4::numLanes;

            const Floats4 envelopesA = Floats4::evenLanes (Floats4::load (envelopes + at), Floats4::load (envelopes + next));
            const Floats4 envelopesM = Floats4::oddLanes (Floats4::load (envelopes + at), Floats4::load (envelopes + next));
            const Floats4 peaksA = Floats4::evenLanes (Floats4::load (peaks + at), Floats4::load (peaks + next));
            const Floats4 peaksM = Floats4::oddLanes (Floats4::load (peaks + at), Floats4::load (peaks + next));
            const Floats4 gatesA = Floats4::evenLanes (Floats4::load (gates + at), Floats4::load (gates + next));

            const Floats4 gainsA = appliedLaw.gains (envelopesA, peaksA);
            const Floats4 gainsM = measuredLaw.gains (envelopesM, peaksM);
            addToSums (gainsA, gainsM, framesInGroup);

            write (frame, framesInGroup, gainsA * gatesA + appliedDryGain);
        }
    }

    /** Each block's states after the frames tracked so far. */
    CompressorStates appliedStates() const noexcept   { return statesAfter (appliedStart, envelope.first(), peakHold.first(), gateEnvelope.first()); }
    CompressorStates measuredStates() const noexcept  { return statesAfter (measuredStart, envelope.second(), peakHold.second(), gateEnvelope.second()); }

    /** Each block's sum of the gains of the frames gone through applyGains(). */
    float appliedSumOfGains() const noexcept   { return sums.first(); }
    float measuredSumOfGains() const noexcept  { return sums.second(); }

    /** to[i] = from[i] for the first numSamples (at most groupSize) samples. */
    static void copyGroup (const float* from, float* to, int numSamples) noexcept
    {
        for (int i = 0; i < numSamples; ++i)
            to[i] = from[i];
    }

private:
    /** The gain law of one block, with the path's lower limit and ceiling. */
    struct GainLaw
    {
        Floats4 threshold, ratioFactor, wetGain, lowestGain, ceiling;

        // The division is made for every lane, also where the envelope is at or
        // below the threshold; the select then drops it, so it changes nothing.
        Floats4 gains (Floats4 envelopeLevels, Floats4 peakLevels) const noexcept
        {
            const Floats4 one = Floats4::broadcast (1.0f);
            const Floats4 compressed = wetGain / ((envelopeLevels / threshold - one) * ratioFactor + one);
            Floats4 g = Floats4::select (Floats4::lessThan (threshold, envelopeLevels), compressed, wetGain);
            g = Floats4::greaterOf (lowestGain, g); // g < lowest ? lowest : g, keeping a NaN
            return Floats4::select (Floats4::lessThan (ceiling, g * peakLevels), ceiling / peakLevels, g);
        }
    };

    static GainLaw lawOf (const CompressorCoefficients&) noexcept;

    /** Float sums are not associative: each block's gains are added one frame
        after the other, as its own sample loop does. Lane 0 of sums is the
        applied block's sum, lane 1 the measured block's. */
    void addToSums (Floats4 gainsA, Floats4 gainsM, int framesInGroup) noexcept
    {
        const Floats4 firstTwo = Floats4::interleaveLow (gainsA, gainsM);
        const Floats4 lastTwo = Floats4::interleaveHigh (gainsA, gainsM);
        sums = sums + firstTwo;
        if (framesInGroup > 1) sums = sums + Floats4::upperHalf (firstTwo);
        if (framesInGroup > 2) sums = sums + lastTwo;
        if (framesInGroup > 3) sums = sums + Floats4::upperHalf (lastTwo);
    }

    /** Zeroes the tracked pairs after numFrames up to the end of its group. */
    void padTracks (int numFrames) noexcept;

    static CompressorStates statesAfter (const CompressorBlockStart& start, float env, float peak, float gate) noexcept;

    const CompressorBlockStart appliedStart, measuredStart;

    Floats4 attack, fall, gateLevel, gateAttack, gateDecay;
    Floats4 envelope, peakHold, gateEnvelope;
    GainLaw appliedLaw, measuredLaw;
    Floats4 appliedDryGain;
    Floats4 sums;

    // Per frame of the chunk, the pair { applied, measured } of each state.
    alignas (16) float envelopes[pairBufferSize];
    alignas (16) float peaks[pairBufferSize];
    alignas (16) float gates[pairBufferSize];
};
