#include "ParameterText.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace
{
    /** std::to_chars writes what printf writes in the C locale and never
        looks at the process's locale. Callers keep to texts of a few dozen
        characters. */
    juce::String toCLocaleText (double value, std::chars_format format, int precision)
    {
        char text[48];
        const auto end = std::to_chars (text, text + sizeof (text), value, format, precision).ptr;
        return juce::String (text, (size_t) (end - text));
    }
}

juce::String formatNineDigitsInCLocale (double value)
{
    return toCLocaleText (value, std::chars_format::general, 9);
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

    if (std::isnan (number) || magnitude >= 1.0e20)
        return formatNineDigitsInCLocale (number);

    const auto n = (juce::int64) (magnitude * 100.0 + 0.5);
    char text[40];
    std::snprintf (text, sizeof (text), "%s%lld.%02d", number < 0.0 ? "-" : "",
                   (long long) (n / 100), (int) (n % 100));
    return juce::String (text);
}
