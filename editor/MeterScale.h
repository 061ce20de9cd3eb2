#pragma once

/** How a meter turns the value it shows (the smoothed input level, or the
    gain reduction) into a position on its film strip: the value times the
    gain of its kind, limited to 0 .. highestPosition. The art generator
    (tools/artgen) draws the gain-reduction scale to match. */
namespace MeterScale
{
    constexpr float levelGain = 1.6f;
    constexpr float reductionGain = 1.4f;

    // With the editor's strips of 101 frames the needle never passes frame 90.
    constexpr float highestPosition = 0.9f;
}
