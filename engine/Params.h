#pragma once

#include <juce_core/juce_core.h>

/** Table of parameter names with a capacity fixed at construction. */
class Params
{
public:
    explicit Params (int capacity);
    ~Params();

    /** Fills the next free slot. Callers register exactly as many names as the capacity. */
    void registerParam (const juce::String& name);

    juce::String* paramNames;
    int numRegistered = 0;

private:
    JUCE_DECLARE_NON_COPYABLE (Params)
};
