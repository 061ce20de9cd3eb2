#pragma once

#include <juce_core/juce_core.h>

/** The host's display text of a parameter value: exactly two decimals,
    rounded half away from zero ("0.13" for 0.125), "-" before values below
    zero; NaN and magnitudes of 1e20 or more are printed with "%.9g". */
juce::String formatParameterValue (float value);

/** A double printed with "%.9g", the way JUCE writes numbers into XML and text. */
juce::String formatNineDigits (double value);
