#include "ParameterText.h"

#include <cmath>
#include <cstdio>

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
        return formatNineDigits (number);

    const auto n = (juce::int64) (magnitude * 100.0 + 0.5);
    char text[40];
    std::snprintf (text, sizeof (text), "%s%lld.%02d", number < 0.0 ? "-" : "",
                   (long long) (n / 100), (int) (n % 100));
    return juce::String (text);
}
