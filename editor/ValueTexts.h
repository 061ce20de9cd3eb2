#pragma once

#include <juce_core/juce_core.h>

/** The texts the editor shows for parameters 0 to 4. Each takes the
    parameter value in single precision and follows the precision of each
    step exactly. Values outside 0..1 give a text too, never an undefined
    conversion. */
namespace ValueTexts
{
    /** The compression ratio, "%1.2f" of 4 (ln (1 - v))^2 + 0.8. */
    juce::String ratio (float v);

    /** The threshold in whole decibels, -25 to 0, truncated. */
    juce::String threshold (float v);

    /** The make-up gain in decibels with one decimal. */
    juce::String makeUpGain (float v);

    /** The attack half-time at 44100 Hz in hundredths of a millisecond,
        truncated to a tenth (to the whole microsecond). */
    juce::String attack (float v);

    /** The release half-time at 44100 Hz in whole milliseconds. */
    juce::String release (float v);

    /** The fixed Ratio texts shown when a gesture goes beyond the dial's limits. */
    inline const char* const ratioBelowRange = "1.00";
    inline const char* const ratioAboveRange = "10.00";
}
