#pragma once

#include <juce_core/juce_core.h>

#include "FactoryValues.h"
#include "myPrograms.h"

#include <atomic>
#include <optional>

/** The saved-state block: the whole program bank as one XML element
    "MYPLUGINSETTINGS", framed by the magic 0x21324356, the text's byte
    count, the text on one line, a 0 byte and a spare byte.

    Writing and reading are split so that the bank's names and values are
    copied out and put in in one short step each, and the text is made and
    parsed apart from it. */
namespace SavedState
{
    constexpr juce::uint32 magic = 0x21324356;

    /** Everything a block is written from. */
    struct Snapshot
    {
        juce::String names[myPrograms::numPrograms];
        float values[myPrograms::numPrograms][numParameters] {};

        /** The bank's names and values, the current program's values taken
            from the live values. Copies words and string handles only, and
            releases no string (a snapshot's names are empty until it takes
            them), so it runs under the bank's lock. Once per snapshot. */
        void take (const myPrograms& bank, const std::atomic<float> (&liveValues)[numParameters],
                   int currentProgram) noexcept;
    };

    /** What a good block holds: each name and value it gives; the others keep
        what the bank holds when they are stored. */
    struct Contents
    {
        std::optional<juce::String> names[myPrograms::numPrograms];
        std::optional<float> values[myPrograms::numPrograms][numParameters];

        /** Puts the names and values it holds into the bank. The names it
            replaces take the new names' places here, to be released when
            the contents go. Exchanges words and string handles only, so it
            runs under the bank's lock. */
        void swapInto (myPrograms& bank) noexcept;
    };

    /** The XML text of a snapshot. Numbers are in the C locale's form whatever
        the process's locale is; the text holds ASCII only. */
    std::string createText (const Snapshot& snapshot);

    /** Replaces destData with the framed block. */
    void write (const Snapshot& snapshot, juce::MemoryBlock& destData);

    /** The contents of a good block; nothing when the block is not good. */
    std::optional<Contents> read (const void* data, int sizeInBytes);
}
