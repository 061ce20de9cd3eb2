/*
 * Reads a PNG's IHDR fields and checks its final chunk directly from bytes in memory, without
 * decoding the image; both functions reject null or too-short input before reading.
 */
#include "PngHeader.h"

#include <cstring>

namespace
{
    // PNG integers are big-endian; casting to unsigned char keeps bytes of 0x80 and above from
    // sign-extending before the shifts.
    std::uint32_t bigEndian32 (const char* bytes)
    {
        const auto* b = reinterpret_cast<const unsigned char*> (bytes);
        return (std::uint32_t (b[0]) << 24) | (std::uint32_t (b[1]) << 16) | (std::uint32_t (b[2]) << 8) | std::uint32_t (b[3]);
    }

    const unsigned char signature[8] { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };
    // 33 bytes: the 8-byte signature, the IHDR length and type, its 13 data bytes and its CRC.
    constexpr int ihdrEnd = 8 + 8 + 13 + 4;
}

std::optional<PngHeader> PngHeader::read (const char* bytes, int size)
{
    if (bytes == nullptr || size < ihdrEnd || std::memcmp (bytes, signature, sizeof (signature)) != 0)
        return std::nullopt;

    // IHDR must be the first chunk, with a data length of exactly 13.
    if (bigEndian32 (bytes + 8) != 13 || std::memcmp (bytes + 12, "IHDR", 4) != 0)
        return std::nullopt;

    const auto* fields = reinterpret_cast<const unsigned char*> (bytes + 16);
    PngHeader header;
    header.width = bigEndian32 (bytes + 16);
    header.height = bigEndian32 (bytes + 20);
    // Offsets 10 and 11 of the IHDR data hold the compression and filter methods, which are not
    // read.
    header.bitDepth = fields[8];
    header.colourType = fields[9];
    header.interlaceMethod = fields[12];
    return header;
}

bool PngHeader::endsWithIend (const char* bytes, int size)
{
    // An IEND chunk is a zero length, its type and a CRC: 12 bytes.
    return bytes != nullptr && size >= 12
        && bigEndian32 (bytes + size - 12) == 0
        && std::memcmp (bytes + size - 8, "IEND", 4) == 0;
}
