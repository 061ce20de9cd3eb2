/*
 * Decodes the editor's PNG art with libpng and composes the pixels that an area of the editor
 * window should show. readPng turns each 8-bit RGB or RGBA file into RGBA with premultiplied
 * colours. The EditorArt constructor reads the pictures in a fixed order, stopping at the first
 * failure and recording it in error, and checks each size against the sizes in editorpictures.
 * compose then starts from the background pixels of an area and blends each layer's strip frame
 * over them with the same rounding, giving RGB bytes to compare with screenshots.
 */
#include "EditorArt.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <memory>

namespace
{
    /** JUCE keeps decoded colours premultiplied, rounded this way. */
    std::uint8_t premultiplied (std::uint8_t colour, std::uint8_t alpha)
    {
        // Opaque pixels keep their colour exactly, because the general formula would lower them.
        // With colour 200, (200 * 255 + 127) >> 8 gives 199, not 200.
        if (alpha == 255)
            return colour;

        // For example, colour 200 at alpha 128 gives (25600 + 127) >> 8 = 100. Alpha 0 always
        // gives 0.
        return (std::uint8_t) ((colour * alpha + 0x7f) >> 8);
    }

    /** A premultiplied source over a destination, one channel, as JUCE's software renderer blends it. */
    std::uint8_t blended (std::uint8_t destination, std::uint8_t source, std::uint8_t sourceAlpha)
    {
        // For example, destination 100, source 100 and alpha 128 give 100 + (100 * 128 >> 8) =
        // 150. Alpha 0 leaves the destination exactly as it was, since 256 >> 8 scales it by one.
        const unsigned sum = source + ((destination * (0x100u - sourceAlpha)) >> 8);
        return (std::uint8_t) std::min (sum, 255u);
    }

    /** Reads a non-interlaced 8-bit RGB or RGBA PNG file; an RGB file gets alpha 255. */
    ArtPicture readPng (const std::string& path, std::string& error)
    {
        ArtPicture picture;
        // The deleter runs only for a non-null handle, so a failed fopen closes nothing, and every
        // return path below closes the file.
        std::unique_ptr<std::FILE, int (*) (std::FILE*)> file (std::fopen (path.c_str(), "rb"), &std::fclose);

        if (file == nullptr)
        {
            error = "cannot open " + path;
            return picture;
        }

        png_structp png = png_create_read_struct (PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png != nullptr ? png_create_info_struct (png) : nullptr;

        if (info == nullptr)
        {
            png_destroy_read_struct (&png, nullptr, nullptr);
            error = "libpng cannot start on " + path;
            return picture;
        }

        std::vector<png_bytep> rows;

        // libpng reports decoding errors by longjmp back here. Returning {} drops any partly
        // filled picture, so a failed read never yields a valid() picture.
        if (setjmp (png_jmpbuf (png)) != 0)
        {
            png_destroy_read_struct (&png, &info, nullptr);
            error = "libpng cannot decode " + path;
            return {};
        }

        png_init_io (png, file.get());
        png_read_info (png, info);

        const auto colourType = png_get_color_type (png, info);

        if (png_get_bit_depth (png, info) != 8 || png_get_interlace_type (png, info) != PNG_INTERLACE_NONE
            || (colourType != PNG_COLOR_TYPE_RGB && colourType != PNG_COLOR_TYPE_RGB_ALPHA))
        {
            png_destroy_read_struct (&png, &info, nullptr);
            error = path + " is not a plain 8-bit RGB or RGBA picture";
            return {};
        }

        // RGB files get a filler alpha byte of 0xff after each pixel, so every row is 4 bytes per
        // pixel from here on. This step changes nothing for RGBA files.
        png_set_add_alpha (png, 0xff, PNG_FILLER_AFTER);
        png_read_update_info (png, info);

        picture.width = (int) png_get_image_width (png, info);
        picture.height = (int) png_get_image_height (png, info);
        // The buffer is sized before taking row pointers into it, so those pointers stay valid
        // while libpng writes through them.
        picture.rgba.resize (4u * (std::size_t) picture.width * (std::size_t) picture.height);

        for (int y = 0; y < picture.height; ++y)
            rows.push_back (picture.rgba.data() + 4u * (std::size_t) y * (std::size_t) picture.width);

        png_read_image (png, rows.data());
        png_read_end (png, nullptr);
        png_destroy_read_struct (&png, &info, nullptr);

        for (std::size_t i = 0; i < picture.rgba.size(); i += 4)
        {
            const auto alpha = picture.rgba[i + 3];

            for (std::size_t c = 0; c < 3; ++c)
                picture.rgba[i + c] = premultiplied (picture.rgba[i + c], alpha);
        }

        return picture;
    }
}

EditorArt::EditorArt (const std::string& folder)
{
    namespace pictures = editorpictures;

    const struct { ArtPicture* picture; const char* name; int width, height; } files[] = {
        { &back,      "back",      pictures::windowWidth,          pictures::windowHeight },
        { &rotdial,   "rotdial",   pictures::knobStrip.width,      pictures::knobStrip.height() },
        { &vertdial,  "vertdial",  pictures::faderStrip.width,     pictures::faderStrip.height() },
        { &uvmain,    "uvmain",    pictures::meterStrip.width,     pictures::meterStrip.height() },
        { &uvred,     "uvred",     pictures::meterStrip.width,     pictures::meterStrip.height() },
        { &off,       "off",       pictures::onOffSwitch.width,    pictures::onOffSwitch.height },
        { &on,        "on",        pictures::onOffSwitch.width,    pictures::onOffSwitch.height },
        { &glowleft,  "glowleft",  pictures::glowStrip.width,      pictures::glowStrip.height() },
        { &glowright, "glowright", pictures::glowStrip.width,      pictures::glowStrip.height() },
    };

    for (const auto& file : files)
    {
        // The first failure ends the loop, so error names only that file, and later pictures stay
        // empty.
        if (! error.empty())
            return;

        const auto path = folder + "/" + file.name + ".png";
        *file.picture = readPng (path, error);

        // A wrong size counts only when the file decoded; a decoding error keeps its own message.
        if (error.empty() && (file.picture->width != file.width || file.picture->height != file.height))
            error = path + " is " + std::to_string (file.picture->width) + " x " + std::to_string (file.picture->height)
                  + ", not " + std::to_string (file.width) + " x " + std::to_string (file.height);
    }
}

std::vector<std::uint8_t> EditorArt::compose (const editorpictures::Area& area, const std::vector<ArtLayer>& layers) const
{
    std::vector<std::uint8_t> rgb;
    rgb.reserve (3u * (std::size_t) area.width * (std::size_t) area.height);

    for (int y = 0; y < area.height; ++y)
    {
        for (int x = 0; x < area.width; ++x)
        {
            // The background is read at the area's window position, while layers are read relative
            // to the area.
            const auto* b = back.pixel (area.x + x, area.y + y);
            std::uint8_t colour[3] = { b[0], b[1], b[2] };

            for (const auto& layer : layers)
            {
                // Each layer's frame lies frame * frameHeight rows down its strip. For example,
                // frame 3 of a 142-row strip starts at row 426, and the layer's width is assumed
                // to cover the area's width.
                const auto* p = layer.strip->pixel (x, layer.frame * layer.frameHeight + y);

                for (int c = 0; c < 3; ++c)
                    colour[c] = blended (colour[c], p[c], p[3]);
            }

            rgb.insert (rgb.end(), colour, colour + 3);
        }
    }

    return rgb;
}
