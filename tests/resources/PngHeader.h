#pragma once

#include <cstdint>
#include <optional>

// The fields of a PNG file's IHDR chunk, read straight from the file's bytes.
struct PngHeader
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int bitDepth = 0;
    int colourType = 0;
    int interlaceMethod = 0;

    static constexpr int colourTypeRgb = 2;
    static constexpr int colourTypeRgba = 6;

    // Empty unless the bytes start with the PNG signature followed by an IHDR chunk.
    static std::optional<PngHeader> read (const char* bytes, int size);

    // True when the last chunk of the file is IEND, ending exactly at size.
    static bool endsWithIend (const char* bytes, int size);
};
