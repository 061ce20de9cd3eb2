/*
 * Checks ImageSlider through synthetic film strips: a snapshot of the slider shows which strip
 * frame its value chose. The cases cover how values map to frames, NaN, strips that are too short
 * or missing, and clipping to the bounds. They also cover the double-click reset to the default
 * value, with its snapping, clamping and single coalesced change message, and dragging. Each
 * slider is configured the way a dial configures it: rotary, range 0 to 1 with a 0.001 step, and
 * square bounds one frame tall.
 */
#include "ChangeCounter.h"
#include "FilmStrips.h"
#include "ImageSlider.h"
#include "SyntheticMouse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
    // Frames 0 to 100; the cases below expect 0.01 to show frame 1 and 0.5 to show frame 50.
    constexpr int framesPerDialStrip = 101;

    /** Set up the way its owning dial sets it up, but for the default value,
        which the tests give it themselves. */
    void configureAsDial (ImageSlider& slider, juce::Image strip, int rowsPerFrame)
    {
        // The 0.001 step is what snaps the defaults in resetCases, for example 0.12345 to 0.123.
        slider.setRange (0.0, 1.0, 0.001);
        slider.setValue (0.5, juce::dontSendNotification);
        slider.setOrientation (ImageSlider::Rotary);
        slider.setThumbImage (strip);
        slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 40, 20);
        slider.frameHeight = rowsPerFrame;
        // Square bounds one frame tall: frameShownBy finds the same frame at the top and bottom
        // rows only when a single frame fills the slider.
        slider.setBounds (0, 0, rowsPerFrame, rowsPerFrame);
    }

    struct ValueChangeCounter : juce::Slider::Listener
    {
        void sliderValueChanged (juce::Slider*) override { ++valueChanges; }
        int valueChanges = 0;
    };

    struct FrameCase
    {
        double value;
        int frame;
    };

    // The cases test the edges: 0.009 still shows frame 0 while 0.01 shows frame 1. Every value
    // from 0.991 up to 1.0 lands on the last frame, 100.
    const FrameCase frameCases[] = {
        { 0.0, 0 }, { 0.009, 0 }, { 0.01, 1 }, { 0.5, 50 },
        { 0.99, 99 }, { 0.991, 100 }, { 0.999, 100 }, { 1.0, 100 },
    };
}

class ImageSliderFrames : public ::testing::TestWithParam<int>
{
};

TEST_P (ImageSliderFrames, ValueChoosesFrameWithTopOfRangeOnLastFrame)
{
    const int rowsPerFrame = GetParam();
    ImageSlider slider ("dial");
    configureAsDial (slider, filmstrips::makeStrip (8, framesPerDialStrip, rowsPerFrame), rowsPerFrame);

    for (const auto& c : frameCases)
    {
        slider.setValue (c.value, juce::dontSendNotification);
        EXPECT_EQ (filmstrips::frameShownBy (slider), c.frame) << "value " << c.value;
    }
}

TEST_P (ImageSliderFrames, NotANumberShowsTheFirstFrame)
{
    // juce::Slider stores a NaN it is given; the frame choice must not turn it into an int.
    const int rowsPerFrame = GetParam();
    ImageSlider slider ("dial");
    configureAsDial (slider, filmstrips::makeStrip (8, framesPerDialStrip, rowsPerFrame), rowsPerFrame);

    slider.setValue (std::numeric_limits<double>::quiet_NaN(), juce::dontSendNotification);
    ASSERT_TRUE (std::isnan (slider.getValue()));

    EXPECT_EQ (filmstrips::frameShownBy (slider), 0);
}

// Runs the frame tests for frames of 142 and 189 rows.
INSTANTIATE_TEST_SUITE_P (BothDialStrips, ImageSliderFrames, ::testing::Values (142, 189));

TEST (ImageSlider, StripShorterThanOneFrameIsAlwaysDrawnFromItsTopRow)
{
    ImageSlider slider ("dial");
    // A strip of 100 one-row frames is shorter than the 142-row frame. Whatever the value, rows 0
    // to 99 must show frames 0 to 99 in order, and row 100 must be empty.
    configureAsDial (slider, filmstrips::makeStrip (8, 100, 1), 142);

    for (double value : { 0.0, 0.5, 1.0 })
    {
        slider.setValue (value, juce::dontSendNotification);
        const auto snapshot = slider.createComponentSnapshot (slider.getLocalBounds(), true, 1.0f);
        EXPECT_EQ (filmstrips::frameAt (snapshot, 0, 0), 0) << "value " << value;
        EXPECT_EQ (filmstrips::frameAt (snapshot, 0, 99), 99) << "value " << value;
        EXPECT_EQ (filmstrips::frameAt (snapshot, 0, 100), filmstrips::nothingDrawn) << "value " << value;
    }
}

TEST (ImageSlider, DrawsNothingWithoutAStripOrFrameHeight)
{
    ImageSlider noStrip ("dial");
    // A null image here, and a zero frame height below, must each leave the snapshot fully
    // transparent.
    configureAsDial (noStrip, juce::Image(), 142);
    EXPECT_EQ (filmstrips::frameShownBy (noStrip), filmstrips::nothingDrawn);

    ImageSlider noFrameHeight ("dial");
    configureAsDial (noFrameHeight, filmstrips::makeStrip (8, 4, 10), 10);
    noFrameHeight.frameHeight = 0;
    EXPECT_EQ (filmstrips::frameShownBy (noFrameHeight), filmstrips::nothingDrawn);
}

TEST (ImageSlider, DrawsOnlyTheStripItsBoundsLetThrough)
{
    ImageSlider slider ("dial");
    // The strip is 8 pixels wide inside a slider 142 wide: column 7 is the strip's last column,
    // and column 8 must stay empty.
    configureAsDial (slider, filmstrips::makeStrip (8, framesPerDialStrip, 142), 142);
    slider.setValue (0.5, juce::dontSendNotification);

    const auto snapshot = slider.createComponentSnapshot (slider.getLocalBounds(), true, 1.0f);
    EXPECT_EQ (filmstrips::frameAt (snapshot, 7, 141), 50);
    EXPECT_EQ (filmstrips::frameAt (snapshot, 8, 0), filmstrips::nothingDrawn);
}

namespace
{
    struct ResetCase
    {
        double valueBefore;
        double defaultValue;
        double valueAfter;
    };

    // (double) 0.2f is not exactly 0.2, so the step has to snap it. Defaults outside 0 to 1 are
    // clamped to the range.
    const ResetCase resetCases[] = {
        { 0.3, 0.5, 0.5 },
        { 0.5, 0.5, 0.5 },                  // already at its default: still announced
        { 0.5, (double) 0.2f, 0.2 },        // between steps: snapped
        { 0.5, 0.12345, 0.123 },
        { 0.5, 1.5, 1.0 },                  // outside the range: clamped
        { 0.5, -0.2, 0.0 },
    };
}

TEST (ImageSlider, DoubleClickResetsToDefaultWithOneChangeMessageAndNoListenerCall)
{
    for (const auto& c : resetCases)
    {
        ImageSlider slider ("dial");
        configureAsDial (slider, filmstrips::makeStrip (8, framesPerDialStrip, 142), 142);
        ValueChangeCounter listener;
        slider.addListener (&listener);
        // The double-click must give exactly one count here and no call on the Slider::Listener.
        ChangeCounter resets (slider);

        slider.setValue (c.valueBefore, juce::dontSendNotification);
        slider.setDefaultValue (c.defaultValue);
        // Checked before the double-click: only the reset may move the value or post anything.
        EXPECT_EQ (slider.getValue(), c.valueBefore) << "setting the default moves nothing";
        EXPECT_EQ (resets.count(), 0) << "setting the default posts nothing";

        syntheticmouse::doubleClick (slider);

        EXPECT_EQ (slider.getValue(), c.valueAfter) << "default " << c.defaultValue;
        EXPECT_EQ (resets.count(), 1) << "default " << c.defaultValue;
        EXPECT_EQ (listener.valueChanges, 0) << "default " << c.defaultValue;
        slider.removeListener (&listener);
    }
}

TEST (ImageSlider, ResetsPostedBeforeDeliveryArriveAsOneMessage)
{
    ImageSlider slider ("dial");
    configureAsDial (slider, filmstrips::makeStrip (8, framesPerDialStrip, 142), 142);
    ChangeCounter resets (slider);

    // Two resets with no message delivered in between must arrive as a single change message.
    syntheticmouse::doubleClick (slider);
    syntheticmouse::doubleClick (slider);

    EXPECT_EQ (resets.count(), 1);
}

TEST (ImageSlider, DefaultValueIsZeroAfterConstruction)
{
    ImageSlider slider ("dial");
    configureAsDial (slider, filmstrips::makeStrip (8, framesPerDialStrip, 142), 142);

    // No default is set, so the reset goes from 0.5 to the default a new slider starts with.
    syntheticmouse::doubleClick (slider);

    EXPECT_EQ (slider.getValue(), 0.0);
}

TEST (ImageSlider, DraggingUpRaisesAndDraggingDownLowersTheValueWithNotification)
{
    ImageSlider slider ("dial");
    configureAsDial (slider, filmstrips::makeStrip (8, framesPerDialStrip, 142), 142);
    ValueChangeCounter listener;
    slider.addListener (&listener);

    // A negative distance drags upward, which must raise the value and notify the listener.
    syntheticmouse::dragVertically (slider, -40.0f);
    EXPECT_GT (slider.getValue(), 0.5);
    EXPECT_GT (listener.valueChanges, 0);

    const double raised = slider.getValue();
    syntheticmouse::dragVertically (slider, 60.0f);
    EXPECT_LT (slider.getValue(), raised);

    slider.removeListener (&listener);
}
