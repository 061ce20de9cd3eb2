#pragma once

// The editor's art, read from the PNG files in resources/ (with libpng, not
// with the plug-in's code), and the pictures that the editor's window must
// show, composed from it the way the plug-in's software renderer composes
// them.

#include "EditorPictures.h"

#include <cstdint>
#include <string>
#include <vector>

/** Red, green and blue bytes as one number, 0xRRGGBB. */
inline unsigned long packedRgb (const std::uint8_t* rgb)
{
    return ((unsigned long) rgb[0] << 16) | ((unsigned long) rgb[1] << 8) | rgb[2];
}

/** A decoded picture: 8-bit RGBA, its colours premultiplied by alpha as the
    plug-in's renderer keeps them once it has decoded them (so an opaque
    pixel keeps the colour of the file). */
struct ArtPicture
{
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;

    bool valid() const { return width > 0 && rgba.size() == 4u * (std::size_t) width * (std::size_t) height; }
    const std::uint8_t* pixel (int x, int y) const { return rgba.data() + 4 * ((std::size_t) y * (std::size_t) width + (std::size_t) x); }
    unsigned long rgb (int x, int y) const { return packedRgb (pixel (x, y)); }
    int alpha (int x, int y) const { return pixel (x, y)[3]; }
};

/** One picture drawn into an area: frame `frame` of a strip of `frameHeight` rows. */
struct ArtLayer
{
    const ArtPicture* strip;
    int frameHeight;
    int frame;
};

class EditorArt
{
public:
    /** Reads every picture from `folder`, each of the size its control draws
        from; `error` tells what failed, if anything did. */
    explicit EditorArt (const std::string& folder);

    bool loaded() const { return error.empty(); }

    /** The RGB pixels (3 bytes each, row by row) that an area of the window
        shows: the background with the layers drawn over it, bottom first. */
    std::vector<std::uint8_t> compose (const editorpictures::Area& area, const std::vector<ArtLayer>& layers) const;

    std::string error;
    ArtPicture back, rotdial, vertdial, uvmain, uvred, off, on, glowleft, glowright;
};
