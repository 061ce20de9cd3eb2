#pragma once

#include <juce_core/juce_core.h>

#include "FactoryValues.h"
#include "myPrograms.h"

#include <atomic>
#include <optional>

/** The saved-state block: the whole program bank as one XML element
    "MYPLUGINSETTINGS", framed by the magic 0x21324356, the text's byte
    count, the text on one line, a 0 byte and a spare byte.

    Writing and reading are split so that the bank's values are copied in and
    out in one short step each, and the text is made and parsed apart from it. */
namespace SavedState
{
    constexpr juce::uint32 magic = 0x21324356;

    /** Everything a block is written from. */
    struct Snapshot
    {
        juce::String names[myPrograms::numPrograms];
        float values[myPrograms::numPrograms][numParameters] {};

        /** The bank's values, the current program's taken from the live values.
            Copies words only, so it may run under the bank's lock. */
        void takeValues (const myPrograms& bank, const std::atomic<float> (&liveValues)[numParameters],
                         int currentProgram) noexcept;

        void takeNames (const myPrograms& bank);
    };

    /** What a good block holds: each name and value it gives; the others keep
        what the bank holds when they are stored. */
    struct Contents
    {
        std::optional<juce::String> names[myPrograms::numPrograms];
        std::optional<float> values[myPrograms::numPrograms][numParameters];

        void storeNamesIn (myPrograms& bank) const;

        /** Copies words only, so it may run under the bank's lock. */
        void storeValuesIn (myPrograms& bank) const noexcept;
    };

    /** The XML text of a snapshot. Numbers are in the C locale's form whatever
        the process's locale is; the text holds ASCII only. */
    std::string createText (const Snapshot& snapshot);

    /** Replaces destData with the framed block. */
    void write (const Snapshot& snapshot, juce::MemoryBlock& destData);

    /** The contents of a good block; nothing when the block is not good. */
    std::optional<Contents> read (const void* data, int sizeInBytes);
}
