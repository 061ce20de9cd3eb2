#pragma once

// Saved-state blocks as hosts keep them: the magic number and the text's
// length (both little-endian 32-bit words), the text, a 0 byte and a spare byte.

#include "OmbrelaneAudioProcessor.h"

#include <algorithm>
#include <string>
#include <vector>

namespace stateblocks
{
    using Bytes = std::vector<unsigned char>;

    constexpr juce::uint32 magic = 0x21324356;

    /** The block the processor writes. */
    inline Bytes stateOf (OmbrelaneAudioProcessor& p)
    {
        juce::MemoryBlock block;
        p.getStateInformation (block);
        const auto* data = static_cast<const unsigned char*> (block.getData());
        return Bytes (data, data + block.getSize());
    }

    inline void putLittleEndian (Bytes& block, size_t offset, juce::uint32 value)
    {
        for (int i = 0; i < 4; ++i)
            block[offset + (size_t) i] = (unsigned char) (value >> (8 * i));
    }

    /** A block framed the way hosts store it: magic, length field, text, 0, spare byte. */
    inline Bytes frame (const juce::String& text, juce::uint32 magicNumber = magic)
    {
        const std::string utf8 = text.toStdString();
        Bytes block (utf8.size() + 10, 0);
        putLittleEndian (block, 0, magicNumber);
        putLittleEndian (block, 4, (juce::uint32) utf8.size());
        std::copy (utf8.begin(), utf8.end(), block.begin() + 8);
        return block;
    }

    /** A text on which JUCE's XML parser never returned. */
    inline juce::MemoryBlock textThatHungJucesParser()
    {
        juce::MemoryOutputStream text;
        juce::Base64::convertFromBase64 (text,
            "PA1vZmxvYXRzMGUzMWUzOD4Nby8+ZmxvYWxvYXRzMTA9IjAuMjAwMDAwMDAzIyBwZ19mbG9hdDw/eG1sIHZlcnNpb249IjEuMCIg"
            "ZW5jb2Rpbmc9IlVURi04Ij8+czExPSIxIiBwZ19mbG9hdDEyPSIwAQAAA19mbG9hdHMxODAwMDAwMDA3IiYgcGdfZmxvYXQmcXVv"
            "dCI7NSBmcGdfLi8+bG9hdDE=");
        return text.getMemoryBlock();
    }
}
