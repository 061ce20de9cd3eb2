#pragma once

#include <juce_core/juce_core.h>

#include "FactoryValues.h"
#include "myPrograms.h"

#include <atomic>

/** The saved-state block: the whole program bank as one XML element
    "MYPLUGINSETTINGS", framed by the magic 0x21324356, the text's byte
    count, the text on one line, a 0 byte and a spare byte. */
namespace SavedState
{
    constexpr juce::uint32 magic = 0x21324356;

    /** The XML text of the bank; the current program's values come from the live values. */
    juce::String createText (const myPrograms& bank, const std::atomic<float> (&liveValues)[numParameters], int currentProgram);

    /** Replaces destData with the framed block. */
    void write (const myPrograms& bank, const std::atomic<float> (&liveValues)[numParameters], int currentProgram,
                juce::MemoryBlock& destData);

    /** Loads names and values into the bank from a good block and returns true;
        a block that is not good changes nothing and returns false. */
    bool read (const void* data, int sizeInBytes, myPrograms& bank);

    /** An attribute value as written into the text. */
    juce::String escape (const juce::String& value);
}
