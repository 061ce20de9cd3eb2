#include "ValueTexts.h"
#include "EngineSettings.h"
#include "ParameterText.h"

#include <cmath>
#include <limits>

namespace ValueTexts
{
namespace
{
    // The attack and release texts take this rate whatever rate the host runs at.
    constexpr double assumedSampleRate = 44100.0;

    // 20 / ln 10: decibels from a natural logarithm of an amplitude factor.
    constexpr double decibelsPerNaturalLog = 8.685889638065037;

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

    /** scale / (log10 (1 - c) x assumedSampleRate): the half-time of an
        envelope that covers the fraction c of its way per sample (c the
        compressor's attack or release coefficient), in milliseconds with
        the scale -301.0301 (close to 1000 x log10 (0.5)), in microseconds
        with -301030.1. */
    double halfTime (float coefficient, double scale)
    {
        return scale / (std::log10 (1.0 - (double) coefficient) * assumedSampleRate);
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
    const float gain = 1.0f + EngineSettings::makeUpBoost (v);
    return juce::String::formatted ("%1.1f", std::log ((double) gain) * decibelsPerNaturalLog);
}

juce::String attack (float v)
{
    const double microseconds = halfTime (dynamicsBlock2::attackCoefficientOf (v), -301030.1);

    if (! fitsAnInt (microseconds))
        return formatNineDigits (microseconds * 0.1);

    return formatNineDigits ((double) (int) microseconds * 0.1);
}

juce::String release (float v)
{
    return truncatedText (halfTime (dynamicsBlock2::releaseCoefficientOf (v), -301.0301));
}
}
