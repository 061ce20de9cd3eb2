/*
 * Checks that the SSE2 and plain-loop versions of Floats4 and Doubles2 agree bit for bit on every
 * build, store, arithmetic, shuffle and conversion operation, and checks greaterOf lane by lane
 * against fixed expected values. Small value tables cover NaNs, signed zeros, subnormals, extremes
 * and infinities. The helpers groupsOfFour and everyPairOf turn these tables into lane groups, and
 * build and apply run one operation on a chosen pack type and return its lanes as plain arrays.
 * sameLanes compares the two results and, on a mismatch, prints every lane in decimal and hex.
 * Everything compiles only where SSE2 is available, since only there do both versions exist.
 */
#include <gtest/gtest.h>

#include "SimdPack.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <sstream>
#include <type_traits>
#include <vector>

// The plain-loop packs stand in for the SSE2 ones on targets without SSE2, so
// wherever both exist they must give the same bits for every operation.
#if defined (__SSE2__)

static_assert (std::is_same_v<Floats4, simd_sse2::Floats4>);
static_assert (std::is_same_v<Doubles2, simd_sse2::Doubles2>);

namespace
{
    using FloatLanes = std::array<float, 4>;
    using DoubleLanes = std::array<double, 2>;

    // Copies the object representation into an unsigned integer of the same width, 32 bits for
    // float and 64 for double; memcpy avoids reading a floating-point object through an integer
    // type.
    template <typename T>
    auto bitsOf (T x)
    {
        std::conditional_t<sizeof (T) == 4, std::uint32_t, std::uint64_t> bits;
        std::memcpy (&bits, &x, sizeof bits);
        return bits;
    }

    // Two NaNs count as equal whatever their payloads; otherwise every bit
    // counts, the sign of a zero included.
    template <typename T>
    bool sameBits (T a, T b)
    {
        // A NaN on either side skips the bit check, so floatNaN and -floatNaN from the table match
        // each other and any NaN an operation produces, while 0.0f and -0.0f still differ.
        if (std::isnan (a) || std::isnan (b))
            return std::isnan (a) && std::isnan (b);
        return bitsOf (a) == bitsOf (b);
    }

    template <typename T>
    std::string describe (T x)
    {
        std::ostringstream s;
        // max_digits10 prints enough digits that two different values of T never print alike; the
        // hex pattern after it still shows NaN payloads and zero signs that the decimal form
        // hides.
        s.precision (std::numeric_limits<T>::max_digits10);
        // Widening to 64 bits lets one stream expression print both the 32-bit and the 64-bit
        // patterns.
        s << x << " (0x" << std::hex << (std::uint64_t) bitsOf (x) << ")";
        return s.str();
    }

    template <typename T, std::size_t n>
    std::string describe (const std::array<T, n>& lanes)
    {
        std::string s = "{";
        for (std::size_t i = 0; i < n; ++i)
            s += (i == 0 ? " " : ", ") + describe (lanes[i]);
        return s + " }";
    }

    // Returns an AssertionResult rather than a bool so EXPECT_TRUE can report the first differing
    // lane together with both full packs; it stops at that first difference.
    template <typename T, std::size_t n>
    ::testing::AssertionResult sameLanes (const std::array<T, n>& sse2, const std::array<T, n>& portable)
    {
        for (std::size_t i = 0; i < n; ++i)
            if (! sameBits (sse2[i], portable[i]))
                return ::testing::AssertionFailure() << "lane " << i << " differs: SSE2 gives " << describe (sse2)
                                                     << ", portable gives " << describe (portable);
        return ::testing::AssertionSuccess();
    }

    const float floatNaN = std::numeric_limits<float>::quiet_NaN();
    const float floatInfinity = std::numeric_limits<float>::infinity();
    const float smallestFloatSubnormal = std::numeric_limits<float>::denorm_min();
    // The float just below the smallest normal float, which makes it the largest value that is
    // still subnormal.
    const float largestFloatSubnormal = std::nextafter (std::numeric_limits<float>::min(), 0.0f);

    const std::vector<float> floatValues {
        floatNaN, -floatNaN,
        0.0f, -0.0f,
        smallestFloatSubnormal, -smallestFloatSubnormal, largestFloatSubnormal, -largestFloatSubnormal,
        std::numeric_limits<float>::min(), -std::numeric_limits<float>::min(),
        std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
        floatInfinity, -floatInfinity,
        1.0f, -1.0f, 0.1f, -2.75f, 3.0f, 1.0e-30f, -7.5e20f
    };

    const double doubleNaN = std::numeric_limits<double>::quiet_NaN();
    // In the double table below, 1 + 2^-24 lies midway between 1 and the next float, 1 + 2^-23,
    // and 1 + 3 * 2^-24 lies midway between 1 + 2^-23 and 1 + 2^-22, so round-to-nearest-even
    // narrowing sends them down to 1 and up to 1 + 2^-22. 1.0e-40 lands among float subnormals,
    // 1.0e-50 below the smallest of them, and twice float's max beyond float's range.
    const double doubleInfinity = std::numeric_limits<double>::infinity();

    // Besides the double extremes, values that narrow to float interestingly:
    // beyond float's range, into its subnormals, below them, and halfway cases.
    const std::vector<double> doubleValues {
        doubleNaN, -doubleNaN,
        0.0, -0.0,
        std::numeric_limits<double>::denorm_min(), -std::numeric_limits<double>::denorm_min(),
        std::nextafter (std::numeric_limits<double>::min(), 0.0),
        std::numeric_limits<double>::min(), -std::numeric_limits<double>::min(),
        std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
        doubleInfinity, -doubleInfinity,
        1.0, -1.0, 0.1, -2.75, 3.0,
        2.0 * std::numeric_limits<float>::max(), -1.0e39,
        1.0e-40, -3.0e-42, 1.0e-50,
        1.0 + std::ldexp (1.0, -24), 1.0 + 3.0 * std::ldexp (1.0, -24)
    };

    /** Groups of four consecutive table values, wrapping around, one group starting at each value. */
    template <typename T>
    std::vector<std::array<T, 4>> groupsOfFour (const std::vector<T>& values)
    {
        // With the 21 float values this gives 21 groups; the group starting at the last value,
        // index 20, continues through the modulo with indexes 0, 1 and 2.
        std::vector<std::array<T, 4>> groups;
        for (std::size_t i = 0; i < values.size(); ++i)
            groups.push_back ({ values[i], values[(i + 1) % values.size()],
                                values[(i + 2) % values.size()], values[(i + 3) % values.size()] });
        return groups;
    }

    /** Every ordered pair of table values, laid out as pairs of packs: lane i of `a` meets lane i of `b`. */
    template <typename T, std::size_t width>
    std::vector<std::pair<std::array<T, width>, std::array<T, width>>> everyPairOf (const std::vector<T>& values)
    {
        std::vector<std::pair<std::array<T, width>, std::array<T, width>>> packs;
        // Starting at width makes the very first pair open a new pack, just as a full pack does
        // later.
        std::size_t lane = width;
        for (T x : values)
            for (T y : values)
            {
                if (lane == width)
                {
                    packs.emplace_back();
                    // Lanes left over in the last pack keep 1.0 on both sides. With 21 floats, the
                    // 441 pairs fill 110 packs of four plus one pack holding a single pair and
                    // three such lanes. The 25 doubles give 625 pairs, ending in a pack whose
                    // second lane is padding.
                    packs.back().first.fill (1.0);
                    packs.back().second.fill (1.0);
                    lane = 0;
                }
                packs.back().first[lane] = x;
                packs.back().second[lane] = y;
                ++lane;
            }
        return packs;
    }

    template <typename Pack>
    FloatLanes lanesOf (Pack p)
    {
        FloatLanes out;
        // Reads the pack back through store, so every float result is seen as the four values
        // written to memory.
        p.store (out.data());
        return out;
    }

    template <typename Doubles>
    DoubleLanes doubleLanesOf (Doubles p)
    {
        // Doubles are read lane by lane through lane0 and lane1 rather than through a store.
        return { p.lane0(), p.lane1() };
    }

    enum class FloatBuild { load, broadcast, lanes, pair, alternating, upperHalf, storeFirstTwo, firstAndSecond };

    const std::pair<FloatBuild, const char*> floatBuilds[] {
        { FloatBuild::load, "load then store" },
        { FloatBuild::broadcast, "broadcast" },
        { FloatBuild::lanes, "lanes" },
        { FloatBuild::pair, "pair" },
        { FloatBuild::alternating, "alternating" },
        { FloatBuild::upperHalf, "upperHalf" },
        { FloatBuild::storeFirstTwo, "storeFirstTwo" },
        { FloatBuild::firstAndSecond, "first and second" },
    };

    template <typename Floats>
    FloatLanes build (FloatBuild operation, const FloatLanes& x)
    {
        // Each case makes a pack from the group in one way and returns what the pack holds; both
        // versions run the same case on the same group, so any difference in lane layout shows up
        // as a lane mismatch.
        switch (operation)
        {
            case FloatBuild::load:          return lanesOf (Floats::load (x.data()));
            case FloatBuild::broadcast:     return lanesOf (Floats::broadcast (x[0]));
            case FloatBuild::lanes:         return lanesOf (Floats::lanes (x[0], x[1], x[2], x[3]));
            // Passes the addresses of x[2] and then x[1], in that order, so the two arguments
            // point at different table values.
            case FloatBuild::pair:          return lanesOf (Floats::pair (&x[2], &x[1]));
            case FloatBuild::alternating:   return lanesOf (Floats::alternating (x[0], x[1]));
            case FloatBuild::upperHalf:     return lanesOf (Floats::upperHalf (Floats::load (x.data())));
            case FloatBuild::storeFirstTwo:
            {
                // The last two places must be left as they were.
                FloatLanes out { 5.0f, 6.0f, 7.0f, 8.0f };
                Floats::lanes (x[0], x[1], x[2], x[3]).storeFirstTwo (out.data());
                return out;
            }
            case FloatBuild::firstAndSecond:
            {
                const Floats forwards = Floats::load (x.data());
                // Built in reverse order, so first and second are also checked on a pack whose
                // values sit in the opposite lanes.
                const Floats backwards = Floats::lanes (x[3], x[2], x[1], x[0]);
                return { forwards.first(), forwards.second(), backwards.first(), backwards.second() };
            }
        }
        // Reached only for a value outside the enumeration; it keeps the function from flowing off
        // its end, which would be undefined behaviour.
        return {};
    }

    enum class FloatArithmetic { add, subtract, multiply, divide, lessThanSelect, lessThanSelectSwapped,
                                 greaterOf, evenLanes, oddLanes, interleaveLow, interleaveHigh };

    const std::pair<FloatArithmetic, const char*> floatArithmetic[] {
        { FloatArithmetic::add, "a + b" },
        { FloatArithmetic::subtract, "a - b" },
        { FloatArithmetic::multiply, "a * b" },
        { FloatArithmetic::divide, "a / b" },
        { FloatArithmetic::lessThanSelect, "select (lessThan (a, b), a, b)" },
        { FloatArithmetic::lessThanSelectSwapped, "select (lessThan (b, a), a, b)" },
        { FloatArithmetic::greaterOf, "greaterOf (a, b)" },
        { FloatArithmetic::evenLanes, "evenLanes (a, b)" },
        { FloatArithmetic::oddLanes, "oddLanes (a, b)" },
        { FloatArithmetic::interleaveLow, "interleaveLow (a, b)" },
        { FloatArithmetic::interleaveHigh, "interleaveHigh (a, b)" },
    };

    template <typename Floats>
    FloatLanes apply (FloatArithmetic operation, const FloatLanes& x, const FloatLanes& y)
    {
        // Both operands come from load, whose agreement between versions the build test checks on
        // its own.
        const Floats a = Floats::load (x.data());
        const Floats b = Floats::load (y.data());

        switch (operation)
        {
            case FloatArithmetic::add:                   return lanesOf (a + b);
            case FloatArithmetic::subtract:              return lanesOf (a - b);
            case FloatArithmetic::multiply:              return lanesOf (a * b);
            case FloatArithmetic::divide:                return lanesOf (a / b);
            case FloatArithmetic::lessThanSelect:        return lanesOf (Floats::select (Floats::lessThan (a, b), a, b));
            // Comparing b against a while select still lists a first makes ties, signed zeros and
            // NaNs meet the comparison from the other side too.
            case FloatArithmetic::lessThanSelectSwapped: return lanesOf (Floats::select (Floats::lessThan (b, a), a, b));
            case FloatArithmetic::greaterOf:             return lanesOf (Floats::greaterOf (a, b));
            case FloatArithmetic::evenLanes:             return lanesOf (Floats::evenLanes (a, b));
            case FloatArithmetic::oddLanes:              return lanesOf (Floats::oddLanes (a, b));
            case FloatArithmetic::interleaveLow:         return lanesOf (Floats::interleaveLow (a, b));
            case FloatArithmetic::interleaveHigh:        return lanesOf (Floats::interleaveHigh (a, b));
        }
        return {};
    }

    enum class DoubleArithmetic { add, subtract, multiply };

    const std::pair<DoubleArithmetic, const char*> doubleArithmetic[] {
        { DoubleArithmetic::add, "a + b" },
        { DoubleArithmetic::subtract, "a - b" },
        { DoubleArithmetic::multiply, "a * b" },
    };

    template <typename Doubles>
    DoubleLanes apply (DoubleArithmetic operation, const DoubleLanes& x, const DoubleLanes& y)
    {
        // Doubles2 packs are built from two scalars with lanes, the same way in both versions.
        const Doubles a = Doubles::lanes (x[0], x[1]);
        const Doubles b = Doubles::lanes (y[0], y[1]);

        switch (operation)
        {
            case DoubleArithmetic::add:      return doubleLanesOf (a + b);
            case DoubleArithmetic::subtract: return doubleLanesOf (a - b);
            case DoubleArithmetic::multiply: return doubleLanesOf (a * b);
        }
        return {};
    }
}

TEST (SimdPack, FloatsBuiltStoredAndReadAlikeInBothVersions)
{
    // Every build operation runs on all 21 wrapped groups of the float table; the failure message
    // names the operation and the input group.
    for (const auto& [operation, name] : floatBuilds)
        for (const auto& x : groupsOfFour (floatValues))
            EXPECT_TRUE (sameLanes (build<simd_sse2::Floats4> (operation, x), build<simd_portable::Floats4> (operation, x)))
                << name << " of " << describe (x);
}

TEST (SimdPack, FloatArithmeticAndShufflesAlikeInBothVersions)
{
    // Each of the 11 operations meets all 441 ordered pairs of float values, including NaN with
    // NaN and each value with itself.
    for (const auto& [operation, name] : floatArithmetic)
        for (const auto& [x, y] : everyPairOf<float, 4> (floatValues))
            EXPECT_TRUE (sameLanes (apply<simd_sse2::Floats4> (operation, x, y), apply<simd_portable::Floats4> (operation, x, y)))
                << name << " with a = " << describe (x) << ", b = " << describe (y);
}

// Lane by lane against the documented rule, not only against the other version.
TEST (SimdPack, GreaterOfGivesTheSecondOperandOnNaNOrTwoZeros)
{
    // Each row holds a, b and the expected result. 2 against 1 and 1 against 2 both give 2, while
    // 0.0 against -0.0 gives -0.0 and 1 against NaN gives NaN: the second operand each time a is
    // not greater than b. The subnormal row expects the subnormal back, so it must not be treated
    // as zero.
    const float cases[][3] {
        // a, b, expected
        { 0.0f, -0.0f, -0.0f },
        { -0.0f, 0.0f, 0.0f },
        { floatNaN, 1.0f, 1.0f },
        { 1.0f, floatNaN, floatNaN },
        { -floatInfinity, floatNaN, floatNaN },
        { 2.0f, 1.0f, 2.0f },
        { 1.0f, 2.0f, 2.0f },
        { smallestFloatSubnormal, 0.0f, smallestFloatSubnormal },
    };

    for (const auto& c : cases)
    {
        // Broadcasting fills all four lanes with the same value, so every lane must give the
        // expected value.
        const FloatLanes expected { c[2], c[2], c[2], c[2] };
        EXPECT_TRUE (sameLanes (expected, lanesOf (simd_sse2::Floats4::greaterOf (simd_sse2::Floats4::broadcast (c[0]), simd_sse2::Floats4::broadcast (c[1])))))
            << "SSE2, a = " << describe (c[0]) << ", b = " << describe (c[1]);
        EXPECT_TRUE (sameLanes (expected, lanesOf (simd_portable::Floats4::greaterOf (simd_portable::Floats4::broadcast (c[0]), simd_portable::Floats4::broadcast (c[1])))))
            << "portable, a = " << describe (c[0]) << ", b = " << describe (c[1]);
    }
}

TEST (SimdPack, DoublesBuiltAndConvertedAlikeInBothVersions)
{
    EXPECT_TRUE (sameLanes (doubleLanesOf (simd_sse2::Doubles2::zero()), doubleLanesOf (simd_portable::Doubles2::zero())));
    // Pins zero to +0.0 in both lanes, bit for bit, which agreement between the two versions alone
    // would not.
    EXPECT_TRUE (sameLanes (DoubleLanes { 0.0, 0.0 }, doubleLanesOf (simd_portable::Doubles2::zero())));

    // widen takes a whole Floats4 and yields two doubles, so only the lanes it widens are
    // compared, for every wrapped group of the float table.
    for (const auto& x : groupsOfFour (floatValues))
        EXPECT_TRUE (sameLanes (doubleLanesOf (simd_sse2::Doubles2::widen (simd_sse2::Floats4::load (x.data()))),
                                doubleLanesOf (simd_portable::Doubles2::widen (simd_portable::Floats4::load (x.data())))))
            << "widen of " << describe (x);

    // Only the first two values of each wrapped group are used, giving each consecutive pair of
    // doubles, with the last value paired with the first.
    for (const auto& x : groupsOfFour (doubleValues))
    {
        EXPECT_TRUE (sameLanes (doubleLanesOf (simd_sse2::Doubles2::lanes (x[0], x[1])),
                                doubleLanesOf (simd_portable::Doubles2::lanes (x[0], x[1]))))
            << "lanes of " << describe (x[0]) << ", " << describe (x[1]);
        // narrow is read back as a full Floats4, so its two upper lanes are compared as well.
        EXPECT_TRUE (sameLanes (lanesOf (simd_sse2::Doubles2::lanes (x[0], x[1]).narrow()),
                                lanesOf (simd_portable::Doubles2::lanes (x[0], x[1]).narrow())))
            << "narrow of " << describe (x[0]) << ", " << describe (x[1]);
    }
}

TEST (SimdPack, DoubleArithmeticAlikeInBothVersions)
{
    // Each operation meets all 625 ordered pairs of double values, two pairs per pack.
    for (const auto& [operation, name] : doubleArithmetic)
        for (const auto& [x, y] : everyPairOf<double, 2> (doubleValues))
            EXPECT_TRUE (sameLanes (apply<simd_sse2::Doubles2> (operation, x, y), apply<simd_portable::Doubles2> (operation, x, y)))
                << name << " with a = " << describe (x) << ", b = " << describe (y);
}

#endif
