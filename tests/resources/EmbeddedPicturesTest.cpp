/*
 * Checks the pictures built into the plug-in by decoding each through JUCE's image cache and
 * inspecting its size, pixel format, raw PNG header and trailing IEND chunk. A table of expected
 * dimensions drives one parameterised suite over every picture. Smaller suites treat the knob,
 * fader, meter and glow pictures as vertical strips of equal frames, which they cut out with
 * frameOf and measure with meanAlpha and samePixels. Each test decodes its own pictures, and the
 * image cache is the only thing the tests share.
 */
#include "OmbrelaneResources.h"
#include "PngHeader.h"

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <vector>

namespace
{
    // Expected facts about one embedded picture: bytes and size locate its PNG data, and width and
    // height are the decoded size of the whole image.
    struct Picture
    {
        const char* name;
        const char* bytes;
        int size;
        int width;
        int height;
        int frameHeight;   // the height of the whole picture for single pictures
        int frames;
        bool hasAlpha;
    };

    // Lets gtest print a failing parameter by its name rather than as raw bytes.
    std::ostream& operator<< (std::ostream& out, const Picture& picture)
    {
        return out << picture.name;
    }

    // In every row, height is frameHeight times frames, e.g. 189 × 101 = 19089 for vertdial and
    // 572 × 52 = 29744 for each glow; only back is listed without alpha.
    const Picture pictures[] {
        { "back", ombrelaneresource::back, ombrelaneresource::backSize, 720, 582, 582, 1, false },
        { "rotdial", ombrelaneresource::rotdial, ombrelaneresource::rotdialSize, 142, 14342, 142, 101, true },
        { "vertdial", ombrelaneresource::vertdial, ombrelaneresource::vertdialSize, 79, 19089, 189, 101, true },
        { "uvmain", ombrelaneresource::uvmain, ombrelaneresource::uvmainSize, 135, 8383, 83, 101, true },
        { "uvred", ombrelaneresource::uvred, ombrelaneresource::uvredSize, 135, 8383, 83, 101, true },
        { "off", ombrelaneresource::off, ombrelaneresource::offSize, 43, 43, 43, 1, true },
        { "on", ombrelaneresource::on, ombrelaneresource::onSize, 43, 43, 43, 1, true },
        { "glowleft", ombrelaneglow::glowleft, ombrelaneglow::glowleftSize, 48, 29744, 572, 52, true },
        { "glowright", ombrelaneglow::glowright, ombrelaneglow::glowrightSize, 48, 29744, 572, 52, true },
    };

    // Goes through ImageCache, so a later call with the same bytes can hand back the already
    // decoded image, which RepeatedLoadsShareOneDecodedImage relies on.
    juce::Image decode (const char* bytes, int size)
    {
        return juce::ImageCache::getFromMemory (bytes, size);
    }

    // Cuts one frame out of a vertical strip at full width; for uvmain frame 2 with frameHeight
    // 83, the rectangle spans rows 166 to 248.
    juce::Image frameOf (const juce::Image& strip, int frameHeight, int frame)
    {
        return strip.getClippedImage ({ 0, frame * frameHeight, strip.getWidth(), frameHeight });
    }

    // Averages alpha over every pixel on the 0 to 255 scale, so 255 means fully opaque throughout
    // and 0 fully transparent.
    float meanAlpha (const juce::Image& image)
    {
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
        double sum = 0.0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                sum += pixels.getPixelColour (x, y).getAlpha();
        return (float) (sum / (image.getWidth() * image.getHeight()));
    }

    // Images of different sizes count as different before any pixel is read; otherwise the first
    // differing colour ends the scan.
    bool samePixels (const juce::Image& a, const juce::Image& b)
    {
        if (a.getBounds() != b.getBounds())
            return false;
        const juce::Image::BitmapData pa (a, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData pb (b, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (pa.getPixelColour (x, y) != pb.getPixelColour (x, y))
                    return false;
        return true;
    }
}

class EmbeddedPicture : public ::testing::TestWithParam<Picture> {};

TEST_P (EmbeddedPicture, DecodesAtItsExactPixelSize)
{
    const auto& picture = GetParam();
    const auto image = decode (picture.bytes, picture.size);

    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getWidth(), picture.width);
    EXPECT_EQ (image.getHeight(), picture.height);
}

TEST_P (EmbeddedPicture, DecodesWithAlphaOnlyWhereTheBackgroundMustShowThrough)
{
    const auto& picture = GetParam();
    const auto image = decode (picture.bytes, picture.size);

    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.hasAlphaChannel(), picture.hasAlpha);
    // The format must match as well as the flag: ARGB for pictures with alpha, RGB for those
    // without.
    EXPECT_EQ (image.getFormat(), picture.hasAlpha ? juce::Image::ARGB : juce::Image::RGB);
}

TEST_P (EmbeddedPicture, HoldsWholeFramesOnly)
{
    const auto& picture = GetParam();
    const auto image = decode (picture.bytes, picture.size);

    ASSERT_TRUE (image.isValid());
    // A zero remainder means no partial frame at the end; rotdial gives 14342 % 142 = 0 and 14342
    // / 142 = 101.
    EXPECT_EQ (image.getHeight() % picture.frameHeight, 0);
    EXPECT_EQ (image.getHeight() / picture.frameHeight, picture.frames);
}

TEST_P (EmbeddedPicture, IsAnEightBitNonInterlacedPngOfTheRightColourType)
{
    const auto& picture = GetParam();
    // Reads the header straight from the bytes, independent of how JUCE decodes them.
    const auto header = PngHeader::read (picture.bytes, picture.size);

    ASSERT_TRUE (header.has_value());
    EXPECT_EQ (header->width, (std::uint32_t) picture.width);
    EXPECT_EQ (header->height, (std::uint32_t) picture.height);
    EXPECT_EQ (header->bitDepth, 8);
    // Colour type 6 is RGBA and 2 is RGB, taken from the PngHeader constants.
    EXPECT_EQ (header->colourType, picture.hasAlpha ? PngHeader::colourTypeRgba : PngHeader::colourTypeRgb);
    EXPECT_EQ (header->interlaceMethod, 0);
}

TEST_P (EmbeddedPicture, ByteCountEndsExactlyAtTheFilesLastChunk)
{
    const auto& picture = GetParam();
    // Fails if size reaches past the IEND chunk or stops short of it, for instance when it counts
    // extra bytes after the file.
    EXPECT_TRUE (PngHeader::endsWithIend (picture.bytes, picture.size));
}

// The lambda names each instance after its picture, such as
// AllPictures/EmbeddedPicture.HoldsWholeFramesOnly/rotdial; gtest needs these names to be valid
// identifiers, as every name in pictures is.
INSTANTIATE_TEST_SUITE_P (AllPictures, EmbeddedPicture, ::testing::ValuesIn (pictures),
                          [] (const ::testing::TestParamInfo<Picture>& nameInfo) { return std::string (nameInfo.param.name); });

TEST (EmbeddedPictures, RepeatedLoadsShareOneDecodedImage)
{
    const auto first = decode (ombrelaneresource::rotdial, ombrelaneresource::rotdialSize);
    const auto second = decode (ombrelaneresource::rotdial, ombrelaneresource::rotdialSize);
    const auto third = decode (ombrelaneresource::rotdial, ombrelaneresource::rotdialSize);

    ASSERT_TRUE (first.isValid());
    // Equal pixel-data pointers, not merely equal pixels, show that all three handles refer to one
    // decoded image.
    EXPECT_EQ (first.getPixelData(), second.getPixelData());
    EXPECT_EQ (first.getPixelData(), third.getPixelData());
}

TEST (EmbeddedPictures, SwitchLooksDifferentWhenOn)
{
    const auto off = decode (ombrelaneresource::off, ombrelaneresource::offSize);
    const auto on = decode (ombrelaneresource::on, ombrelaneresource::onSize);

    ASSERT_TRUE (off.isValid() && on.isValid());
    // A single differing pixel is enough to pass; only identical on and off pictures fail.
    EXPECT_FALSE (samePixels (off, on));
}

// Lists a dial strip again, this time with only the height of one frame; the frame count comes
// from the decoded height.
struct KnobStrip
{
    const char* name;
    const char* bytes;
    int size;
    int frameHeight;
};

std::ostream& operator<< (std::ostream& out, const KnobStrip& strip)
{
    return out << strip.name;
}

class DialStrip : public ::testing::TestWithParam<KnobStrip> {};

TEST_P (DialStrip, EveryFrameHasTransparentCorners)
{
    const auto& strip = GetParam();
    const auto image = decode (strip.bytes, strip.size);
    ASSERT_TRUE (image.isValid());

    // right is the last column; bottom is an offset within a frame that is added to each frame's
    // top.
    const int right = image.getWidth() - 1;
    const int bottom = strip.frameHeight - 1;

    for (int frame = 0; frame < image.getHeight() / strip.frameHeight; ++frame)
    {
        const int top = frame * strip.frameHeight;
        // For rotdial frame 1, top is 142 and the corners are (0, 142), (141, 142), (0, 283) and
        // (141, 283).
        for (auto corner : { juce::Point<int> (0, top), juce::Point<int> (right, top),
                             juce::Point<int> (0, top + bottom), juce::Point<int> (right, top + bottom) })
            EXPECT_EQ (image.getPixelAt (corner.x, corner.y).getAlpha(), 0)
                << "frame " << frame << " at " << corner.x << ", " << corner.y;
    }
}

TEST_P (DialStrip, FramesChangeFromMinimumToMaximum)
{
    const auto& strip = GetParam();
    const auto image = decode (strip.bytes, strip.size);
    ASSERT_TRUE (image.isValid());

    const int frames = image.getHeight() / strip.frameHeight;
    // Starts at 1 so that each frame is compared with the one before it; 101 frames give 100
    // comparisons.
    for (int frame = 1; frame < frames; ++frame)
        EXPECT_FALSE (samePixels (frameOf (image, strip.frameHeight, frame - 1), frameOf (image, strip.frameHeight, frame)))
            << "frame " << frame << " repeats the one before";
}

INSTANTIATE_TEST_SUITE_P (KnobsAndFaders, DialStrip,
                          ::testing::Values (KnobStrip { "rotdial", ombrelaneresource::rotdial, ombrelaneresource::rotdialSize, 142 },
                                             KnobStrip { "vertdial", ombrelaneresource::vertdial, ombrelaneresource::vertdialSize, 189 }),
                          [] (const ::testing::TestParamInfo<KnobStrip>& nameInfo) { return std::string (nameInfo.param.name); });

TEST (EmbeddedPictures, LevelMeterFramesCoverTheirWholeWindow)
{
    const auto strip = decode (ombrelaneresource::uvmain, ombrelaneresource::uvmainSize);
    ASSERT_TRUE (strip.isValid());

    // 83 is the uvmain frame height from the pictures table; a mean of 255 requires practically
    // every pixel in the frame to be fully opaque.
    for (int frame = 0; frame < strip.getHeight() / 83; ++frame)
        EXPECT_FLOAT_EQ (meanAlpha (frameOf (strip, 83, frame)), 255.0f) << "frame " << frame;
}

TEST (EmbeddedPictures, GainReductionFramesLeaveMostOfTheLevelMeterVisible)
{
    const auto strip = decode (ombrelaneresource::uvred, ombrelaneresource::uvredSize);
    ASSERT_TRUE (strip.isValid());

    for (int frame = 0; frame < strip.getHeight() / 83; ++frame)
    {
        const auto image = frameOf (strip, 83, frame);
        EXPECT_GT (meanAlpha (image), 0.0f) << "frame " << frame << " shows nothing";
        // Each gain-reduction frame must show something, yet average under 10 % of full opacity,
        // which is 25.5 on the 0 to 255 scale.
        EXPECT_LT (meanAlpha (image), 255.0f * 0.1f) << "frame " << frame << " hides the meter beneath";
    }
}

// Holds only a name and the bytes; every glow strip is cut into frames of 572 rows, the glow frame
// height in the pictures table.
struct GlowPicture
{
    const char* name;
    const char* bytes;
    int size;
};

std::ostream& operator<< (std::ostream& out, const GlowPicture& glow)
{
    return out << glow.name;
}

class GlowStrip : public ::testing::TestWithParam<GlowPicture> {};

TEST_P (GlowStrip, LoopsFromItsLastFrameToItsFirstWithoutAJump)
{
    const auto& glow = GetParam();
    const auto strip = decode (glow.bytes, glow.size);
    ASSERT_TRUE (strip.isValid());

    // 29744 / 572 gives 52 frames, and their mean alphas form the brightness curve stored in
    // light.
    const int frames = strip.getHeight() / 572;
    std::vector<float> light;
    for (int frame = 0; frame < frames; ++frame)
        light.push_back (meanAlpha (frameOf (strip, 572, frame)));

    float largestStep = 0.0f;
    for (int frame = 1; frame < frames; ++frame)
        largestStep = std::max (largestStep, std::abs (light[(size_t) frame] - light[(size_t) frame - 1]));

    const auto [darkest, brightest] = std::minmax_element (light.begin(), light.end());
    const float swing = *brightest - *darkest;

    // A constant strip would make both largestStep and the wrap difference zero and pass the next
    // check, so some change is required first.
    EXPECT_GT (swing, 0.0f) << "the glow never changes";
    // The jump from the last frame back to the first may be at most the largest ordinary step plus
    // 1 %, so the loop's seam is no bigger than any other step.
    EXPECT_LE (std::abs (light.front() - light.back()), largestStep * 1.01f);
}

INSTANTIATE_TEST_SUITE_P (BothSides, GlowStrip,
                          ::testing::Values (GlowPicture { "glowleft", ombrelaneglow::glowleft, ombrelaneglow::glowleftSize },
                                             GlowPicture { "glowright", ombrelaneglow::glowright, ombrelaneglow::glowrightSize }),
                          [] (const ::testing::TestParamInfo<GlowPicture>& nameInfo) { return std::string (nameInfo.param.name); });
