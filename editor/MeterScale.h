#pragma once

/** How a meter turns its reading into a position on its film strip: the
    reading times the gain of its kind, capped at highestPosition. The art
    generator (tools/artgen) draws the meter scales to match. */
namespace MeterScale
{
    constexpr float levelGain = 1.6f;
    constexpr float reductionGain = 1.4f;

    // With the editor's strips of 101 frames the needle never passes frame 90.
    constexpr float highestPosition = 0.9f;
}
