/*
 * Holds each program's name and atomic values. Construction zeroes every value, then gives every
 * program a default name and the factory values.
 */
#include "myPrograms.h"

myPrograms::myPrograms()
{
    for (auto& program : values)
        for (auto& v : program)
            v.store (0.0f, std::memory_order_relaxed);

    initPrograms();
}

void myPrograms::initPrograms()
{
    for (int p = 0; p < numPrograms; ++p)
    {
        // Program names run from "user1" to "user10".
        setProgramName (p, "user" + juce::String (p + 1));

        for (int j = 0; j < numValues; ++j)
            setValue (p, j, factoryValues[j]);
    }
}

juce::String myPrograms::getProgramName (int index) const
{
    return names[index];
}

void myPrograms::setProgramName (int index, const juce::String& name)
{
    names[index] = name;
}
