#include "ValueTexts.h"
#include "ParameterText.h"

#include <cmath>
#include <limits>

namespace ValueTexts
{
namespace
{
    bool fitsAnInt (double x)
    {
        return x > (double) std::numeric_limits<int>::min() - 1.0
            && x < (double) std::numeric_limits<int>::max() + 1.0;
    }

    /** The integer text of x truncated toward zero; beyond the range of an int
        (or not a number) the value itself is printed. */
    juce::String truncatedText (double x)
    {
        return fitsAnInt (x) ? juce::String ((int) x) : formatNineDigits (x);
    }

    /** Half-time of a one-pole coefficient at 44100 Hz: scale / (log10 (1 - c) x 44100). */
    double halfTime (float coefficientExponent, double scale)
    {
        const auto c = (float) std::pow (10.0, (double) coefficientExponent);
        return scale / (std::log10 (1.0 - (double) c) * 44100.0);
    }
}

juce::String ratio (float v)
{
    const float oneMinus = 1.0f - v;
    const double logarithm = std::log ((double) oneMinus);
    return juce::String::formatted ("%1.2f", 4.0 * (logarithm * logarithm) + 0.8);
}

juce::String threshold (float v)
{
    return truncatedText ((double) v * 25.0 - 25.0);
}

juce::String makeUpGain (float v)
{
    const float boost = v * 6.0f;
    const float gain = 1.0f + boost;
    return juce::String::formatted ("%1.1f", std::log ((double) gain) * 8.685889638065037);
}

juce::String attack (float v)
{
    const double quotient = halfTime (v * -2.0f - 0.002f, -301030.1);

    if (! fitsAnInt (quotient))
        return formatNineDigits (quotient * 0.1);

    return formatNineDigits ((double) (int) quotient * 0.1);
}

juce::String release (float v)
{
    return truncatedText (halfTime (v * -3.0f - 2.0f, -301.0301));
}
}
