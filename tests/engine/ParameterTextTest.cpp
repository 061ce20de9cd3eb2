#include <gtest/gtest.h>

#include "ParameterText.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <locale.h>
#include <string>
#include <vector>

// The same texts under the locales that hosts adopt: HostLocaleTest.cpp.

namespace
{
    /** printf's "%.9g" in the C locale, set for this thread only. */
    std::string printfInCLocale (double value)
    {
        static const locale_t cLocale = newlocale (LC_ALL_MASK, "C", locale_t {});
        const locale_t previous = uselocale (cLocale);
        char text[64];
        std::snprintf (text, sizeof (text), "%.9g", value);
        uselocale (previous);
        return text;
    }
}

TEST (ParameterText, ParameterValueRule)
{
    const std::pair<float, const char*> cases[] = {
        { 0.125f, "0.13" }, { 1.7f, "1.70" }, { -0.25f, "-0.25" }, { -0.001f, "-0.00" },
        { 12345.678f, "12345.68" }, { 0.005f, "0.00" } /* 0.005f lies just below 0.005 */, { 1.0e20f, "1.00000002e+20" }, { INFINITY, "inf" },
    };

    for (auto [value, text] : cases)
        EXPECT_EQ (formatParameterValue (value), text) << value;

    EXPECT_TRUE (formatParameterValue (std::nanf ("")).containsIgnoreCase ("nan"));
}

TEST (ParameterText, HugeValuesHaveTwoDecimals)
{
    // Beyond 9.2e16 the hundredths no longer fit a 64-bit integer.
    const std::pair<float, const char*> cases[] = {
        { 9.2e16f,           "92000003366584320.00" },
        { 9.3e16f,           "93000000602112000.00" },
        { 1.0e18f,           "999999984306749440.00" },
        { -1.0e18f,          "-999999984306749440.00" },
        { 9.99e19f,          "99899999222518251520.00" },
        { 99999993207994712064.0f /* the largest float below 1e20 */,  "99999993207994712064.00" },
        { -99999993207994712064.0f, "-99999993207994712064.00" },
        { 1.0e15f,           "999999986991104.00" },
        { 8388607.5f,        "8388607.50" },
    };

    for (auto [value, text] : cases)
        EXPECT_EQ (formatParameterValue (value), juce::String (text)) << value;
}

TEST (ParameterText, RoundsHalvesAwayFromZero)
{
    // Exact halves of a hundredth round up in magnitude; floats written as
    // x.xx5 mostly lie just below it and round down.
    const std::pair<float, const char*> cases[] = {
        { 0.125f, "0.13" },   { 0.375f, "0.38" },   { -0.125f, "-0.13" },  { 2.5f, "2.50" },
        { 1.005f, "1.00" },   { 1.015f, "1.01" },   { 2.675f, "2.67" },    { 0.015f, "0.01" },
        { 0.995f, "1.00" },   { 9.995f, "9.99" },   { 99.995f, "100.00" }, { 123456.785f, "123456.78" },
    };

    for (auto [value, text] : cases)
        EXPECT_EQ (formatParameterValue (value), juce::String (text)) << value;
}

TEST (ParameterText, ValuesWithinTheIntegerRangeFollowTheHundredthsRule)
{
    // The rule, with a 64-bit integer where the hundredths fit one.
    auto expected = [] (float value)
    {
        const auto n = (juce::int64) (std::abs ((double) value) * 100.0 + 0.5);
        return juce::String (value < 0.0f ? "-" : "") + juce::String (n / 100) + "."
             + juce::String ((int) (n % 100)).paddedLeft ('0', 2);
    };

    int mismatches = 0;

    // Floats of every exponent from 2^-40 to 2^56, of both signs.
    for (juce::uint32 bits = 0x2b800000u; bits < 0x5b800000u && mismatches < 10; bits += 0x1357u)
    {
        for (const float sign : { 1.0f, -1.0f })
        {
            float value;
            std::memcpy (&value, &bits, sizeof (value));
            value *= sign;

            if (formatParameterValue (value) != expected (value))
            {
                ADD_FAILURE() << value << " gives " << formatParameterValue (value) << ", not " << expected (value);
                ++mismatches;
            }
        }
    }
}

TEST (ParameterText, NineDigitsAreThoseOfPrintfInTheCLocale)
{
    constexpr double dmax = std::numeric_limits<double>::max();
    constexpr double dmin = std::numeric_limits<double>::min();
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();

    std::vector<double> values = {
        0.0, -0.0, 1.0, -1.0, 0.2f, 0.5, 1.0e-5, 9.99999999e-5, 1.0e-4, 123456789.0, 999999999.0, 999999999.5,
        1.0e9, -1.0e9, 9.9999999949e8, 1.0e20f, 1.0e300, -1.0e-300, dmax, -dmax, dmin, dmin / 3.0,
        std::numeric_limits<double>::denorm_min(), -std::numeric_limits<double>::denorm_min(),
        std::numeric_limits<float>::max(), std::numeric_limits<float>::denorm_min(),
        INFINITY, -INFINITY, nan, -nan,
    };

    // Every float exponent, widened as the state widens values, and doubles of any bits.
    for (juce::uint32 bits = 0; bits < 0x7f800000u; bits += 0x3579u)
    {
        float f;
        std::memcpy (&f, &bits, sizeof (f));
        values.push_back (f);
        values.push_back (-f);
    }

    juce::uint64 state = 0x9e3779b97f4a7c15ull;

    for (int i = 0; i < 200000; ++i)
    {
        state ^= state << 13; state ^= state >> 7; state ^= state << 17;
        double d;
        std::memcpy (&d, &state, sizeof (d));
        values.push_back (d);
    }

    int mismatches = 0;

    for (const double value : values)
    {
        const auto expected = printfInCLocale (value);

        if (formatNineDigitsInCLocale (value).toStdString() != expected && ++mismatches <= 10)
            ADD_FAILURE() << "gives " << formatNineDigitsInCLocale (value) << " where printf gives " << expected;
    }
}
