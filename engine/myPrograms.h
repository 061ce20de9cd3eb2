#pragma once

#include <juce_core/juce_core.h>

#include "FactoryValues.h"

#include <atomic>

/** The bank of ten programs: a name and ten parameter values each.

    Values are single 32-bit words shared between host threads, the message
    thread and the audio thread, so each is an atomic read and written whole.
    The processor changes and copies values and names under its
    BankValuesLock, which keeps them in step with one another, with its live
    values and with its current program; the bank itself takes no lock.
*/
class myPrograms
{
public:
    static constexpr int numPrograms = 10;
    static constexpr int numValues = numParameters;

    myPrograms();
    ~myPrograms() = default;

    void initPrograms();

    int getNumberOfPrograms() const noexcept { return numPrograms; }

    juce::String getProgramName (int index) const;
    void setProgramName (int index, const juce::String& name);

    /** Puts `name` in place of program index's name, and its old name into
        `name`: exchanges two string handles, so the old name is released
        wherever the caller lets `name` go. */
    void swapProgramName (int index, juce::String& name) noexcept { names[index].swapWith (name); }

    float getValue (int program, int index) const noexcept { return values[program][index].load (std::memory_order_relaxed); }
    void setValue (int program, int index, float v) noexcept { values[program][index].store (v, std::memory_order_relaxed); }

    std::atomic<float> values[numPrograms][numValues];

private:
    juce::String names[numPrograms];

    JUCE_DECLARE_NON_COPYABLE (myPrograms)
};
