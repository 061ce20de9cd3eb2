#pragma once

#include <juce_core/juce_core.h>

/** The host's display text of a parameter value: exactly two decimals,
    rounded half away from zero ("0.13" for 0.125), "-" before values below
    zero; NaN and magnitudes of 1e20 or more are printed with "%.9g".
    Written in the C locale's form whatever the process's locale is. */
juce::String formatParameterValue (float value);

/** A double printed as "%.9g" prints it in the C locale ("nan" and "-nan" as
    glibc prints them), whatever the process's locale is: the form of every
    number in the saved state and in the texts hosts receive. */
juce::String formatNineDigitsInCLocale (double value);

/** A double printed with "%.9g" in the process's locale, the way the editor's
    value texts print it. */
juce::String formatNineDigits (double value);
