#include "ParameterText.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace
{
    constexpr int nineDigits = 9;

    // JUCE prints a value with two decimals below this magnitude, with "%.9g" from it on.
    constexpr double decimalsBelow = 1.0e20;
    constexpr int decimals = 2;

    /** std::to_chars writes what printf writes in the C locale and never
        looks at the process's locale. Callers keep to texts of a few dozen
        characters: "%.9g" forms, and whole numbers below 1e22 in full. */
    juce::String toCLocaleText (double value, std::chars_format format, int precision)
    {
        char text[48];
        const auto end = std::to_chars (text, text + sizeof (text), value, format, precision).ptr;
        return juce::String (text, (size_t) (end - text));
    }
}

juce::String formatNineDigitsInCLocale (double value)
{
    return toCLocaleText (value, std::chars_format::general, nineDigits);
}

juce::String formatNineDigits (double value)
{
    char text[40];
    std::snprintf (text, sizeof (text), "%.9g", value);
    return juce::String (text);
}

juce::String formatParameterValue (float value)
{
    const double number = value;
    const double magnitude = std::abs (number);

    if (std::isnan (number) || magnitude >= decimalsBelow)
        return formatNineDigitsInCLocale (number);

    // The rounded hundredths, a whole number held exactly by the double (a
    // float times 100 needs no rounding); up to 1e22 it may lie beyond every
    // integer type, so its digits are printed from the double itself.
    const double hundredths = std::trunc (magnitude * 100.0 + 0.5);
    const auto digits = toCLocaleText (hundredths, std::chars_format::fixed, 0).paddedLeft ('0', decimals + 1);
    const int pointAt = digits.length() - decimals;

    return (number < 0.0 ? "-" : "") + digits.substring (0, pointAt) + "." + digits.substring (pointAt);
}
