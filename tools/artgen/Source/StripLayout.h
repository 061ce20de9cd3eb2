#pragma once

// What the pictures hold beyond the editor's layout (editor/EditorLayout.h):
// which dial shows which strip, and where the drawing sits inside a frame.
namespace StripLayout
{
    // The editor's dials 0 to 2 (Ratio, Threshold, Make-up) show the knob
    // strip, dials 3 and 4 (Attack, Release) the fader strip.
    constexpr int knobDials[] { 0, 1, 2 };
    constexpr int faderDials[] { 3, 4 };

    // The fader's slot, in frame coordinates: the cap's centre travels from
    // faderCapLowest (frame 0) up to faderCapHighest (last frame).
    constexpr float faderSlotX = 39.5f;
    constexpr float faderCapLowest = 164.0f;
    constexpr float faderCapHighest = 26.0f;

    // The glow's light pipe runs down the middle of its strip.
    constexpr float glowPipeX = 24.0f;
    constexpr float glowPipeTop = 18.0f;
    constexpr float glowPipeBottom = 554.0f;
}
