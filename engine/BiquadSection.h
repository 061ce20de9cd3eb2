#pragma once

/** One second-order section in direct form I. Value is double for one
    channel, or Doubles2 for a left and a right channel in two lanes: the
    same terms in the same order give the same bits in either case.
*/
template <typename Value>
struct BiquadSection
{
    Value b0 {}, b1 {}, b2 {}, a1 {}, a2 {};
    Value x1 {}, x2 {}, y1 {}, y2 {};

    Value process (Value in) noexcept
    {
        const Value out = b0 * in + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1; x1 = in;
        y2 = y1; y1 = out;
        return out;
    }
};
