#pragma once

#include "BiquadSection.h"
#include "SimdPack.h"

/** 4th-order Butterworth low-pass: bilinear transform with a prewarped
    cutoff, unity gain at 0 Hz, run as two cascaded second-order sections in
    direct form I with double-precision coefficients and history over float
    samples. Redesigning changes only the coefficients, never the history.
*/
class ButterworthLowPass
{
public:
    /** Designs the filter for a cutoff given as a fraction of the sample rate. */
    void setup (double normalisedCutoff) noexcept;

    void process (float* samples, int numSamples) noexcept;

    /** Sets a history that is no longer finite (after a NaN or infinite input) back to 0. */
    void resetHistoryIfNotFinite() noexcept;

    /** Sets each subnormal history value to 0. In silence the history would
        otherwise end in a limit cycle of subnormals, which cost far more to
        compute with than normal values; they are far too small to change any
        float output (at most the sign of a zero). Called between blocks. */
    void flushSubnormalHistory() noexcept;

    using Section = BiquadSection<double>;

    static constexpr int numSections = 2;
    static constexpr int order = 2 * numSections;

    Section sections[numSections];

    class StereoPair;

private:
    double designedCutoff = -1.0;
};

/** A left and a right filter run frame by frame in the two lanes of Doubles2
    values: the same arithmetic, and so the same bits, as process() on each.
    It works on a copy of both filters' history; storeHistory() hands it back.
*/
class ButterworthLowPass::StereoPair
{
public:
    StereoPair (ButterworthLowPass& leftFilter, ButterworthLowPass& rightFilter) noexcept
        : left (leftFilter), right (rightFilter),
          first (pack (leftFilter.sections[0], rightFilter.sections[0])),
          second (pack (leftFilter.sections[1], rightFilter.sections[1]))
    {
    }

    /** One frame, left input in lane 0 and right in lane 1. */
    Doubles2 process (Doubles2 input) noexcept     { return second.process (first.process (input)); }

    void storeHistory() noexcept
    {
        unpackHistory (first, left.sections[0], right.sections[0]);
        unpackHistory (second, left.sections[1], right.sections[1]);
    }

private:
    using PackedSection = BiquadSection<Doubles2>;

    static PackedSection pack (const Section& l, const Section& r) noexcept
    {
        return { Doubles2::lanes (l.b0, r.b0), Doubles2::lanes (l.b1, r.b1), Doubles2::lanes (l.b2, r.b2),
                 Doubles2::lanes (l.a1, r.a1), Doubles2::lanes (l.a2, r.a2),
                 Doubles2::lanes (l.x1, r.x1), Doubles2::lanes (l.x2, r.x2),
                 Doubles2::lanes (l.y1, r.y1), Doubles2::lanes (l.y2, r.y2) };
    }

    static void unpackHistory (const PackedSection& p, Section& l, Section& r) noexcept
    {
        l.x1 = p.x1.lane0(); r.x1 = p.x1.lane1();
        l.x2 = p.x2.lane0(); r.x2 = p.x2.lane1();
        l.y1 = p.y1.lane0(); r.y1 = p.y1.lane1();
        l.y2 = p.y2.lane0(); r.y2 = p.y2.lane1();
    }

    ButterworthLowPass& left;
    ButterworthLowPass& right;
    PackedSection first, second;
};
