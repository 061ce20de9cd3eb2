/*
 * Lays a horizontal brushed-metal grain over pixels already in the image by shifting the red,
 * green and blue channels of each pixel by a small signed amount. The shift mixes a tone per row,
 * which carries a little of the row above, with a streak that is interpolated linearly between
 * random knots spaced 48 pixels apart. The same seed gives the same grain. That holds only while
 * the order of the random draws, one row tone followed by every knot of that row, stays unchanged.
 */
#include "BrushedMetal.h"

#include <cmath>
#include <vector>

void BrushedMetal::brush (juce::Image& image, juce::Rectangle<int> area, float strength, int seed)
{
    // Clipping keeps every pixel access inside the image; an area that misses the image leaves
    // nothing to brush.
    area = area.getIntersection (image.getBounds());
    juce::Random random (seed);
    juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);

    constexpr int knotSpacing = 48;
    // The extra two knots keep knot + 1 in range: for a width of 100, knots is 4, and the last
    // column (offset 99) gives along 2.06, so it reads knots 2 and 3.
    const int knots = area.getWidth() / knotSpacing + 2;
    std::vector<float> rowKnots ((size_t) knots);
    float rowTone = 0.0f;

    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        // Neighbouring rows are related a little, as real grain is.
        rowTone = rowTone * 0.35f + (random.nextFloat() * 2.0f - 1.0f);

        for (auto& knot : rowKnots)
            knot = random.nextFloat() * 2.0f - 1.0f;

        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const float along = (float) (x - area.getX()) / (float) knotSpacing;
            const int knot = (int) along;
            const float blend = along - (float) knot;
            const float streak = rowKnots[(size_t) knot] * (1.0f - blend) + rowKnots[(size_t) knot + 1] * blend;
            const float delta = strength * (0.6f * rowTone + 0.4f * streak);

            auto colour = pixels.getPixelColour (x, y);
            const auto shift = [delta] (juce::uint8 c)
            {
                // Rounds, then clamps to 0–255 so that a bright or dark pixel saturates instead of
                // wrapping; alpha is kept as it was.
                return (juce::uint8) juce::jlimit (0, 255, (int) std::lround ((float) c + delta));
            };
            pixels.setPixelColour (x, y, juce::Colour (shift (colour.getRed()), shift (colour.getGreen()),
                                                       shift (colour.getBlue()), colour.getAlpha()));
        }
    }
}
