/*
 * Tests the rotary dial control: it holds a filmstrip slider and a label as its two children,
 * sizes the knob square from the frame size, and rebroadcasts slider changes as its own change
 * messages. setDialValue sets the slider silently, clamping to 0..1, snapping to the 0.001
 * interval and ignoring NaN. Turning the knob or double-clicking it to reset makes the dial post
 * exactly one change message, and a double-click's message goes through the slider's own
 * broadcaster first. Every case builds a fresh dial with makeDial, so no state carries from one
 * case to the next.
 */
#include "ChangeCounter.h"
#include "FilmStrips.h"
#include "SyntheticMouse.h"
#include "rotaryDial.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
    // The defaults match the first layout case; setBounds gives the dial a square of one frame,
    // which is what sizes the slider and places the label.
    std::unique_ptr<rotaryDial> makeDial (int frameSize = 142, int labelX = 30, int labelY = -20)
    {
        auto dial = std::make_unique<rotaryDial> (filmstrips::makeStrip (8, 101, frameSize), frameSize, labelX, labelY, 25);
        dial->setBounds (0, 0, frameSize, frameSize);
        return dial;
    }

    /** Delivers the slider's pending change message (a double-click reset), as
        JUCE's message loop would; the dial answers it by posting its own,
        which ChangeCounter::count() delivers. */
    void deliverSliderMessages (rotaryDial& dial)
    {
        dial.slider->dispatchPendingMessages();
    }
}

// The label text stays "0.0" here and in the tests below, because nothing the dial does rewrites
// it.
TEST (RotaryDial, StartsAtHalfWithAQuietKnobAndAStaticLabel)
{
    auto dial = makeDial();

    ASSERT_EQ (dial->getNumChildComponents(), 2);
    EXPECT_EQ (dial->getChildComponent (0), dial->slider.get());
    EXPECT_EQ (dial->getChildComponent (1), dial->label.get());
    EXPECT_EQ (dial->slider->getName(), "dial");
    EXPECT_EQ (dial->label->getName(), "fq");

    EXPECT_EQ (dial->slider->getValue(), 0.5);
    EXPECT_EQ (dial->slider->getMinimum(), 0.0);
    EXPECT_EQ (dial->slider->getMaximum(), 1.0);
    EXPECT_EQ (dial->slider->getInterval(), 0.001);
    EXPECT_EQ (dial->slider->getSliderStyle(), juce::Slider::RotaryVerticalDrag);
    EXPECT_EQ (dial->slider->getTextBoxPosition(), juce::Slider::NoTextBox);
    EXPECT_TRUE (dial->slider->getTooltip().isEmpty());
    EXPECT_EQ (dial->slider->frameHeight, 142);

    EXPECT_EQ (dial->label->getText(), "0.0");
    EXPECT_EQ (dial->label->findColour (juce::Label::textColourId), juce::Colour (0xff8cade7));
    EXPECT_EQ (dial->label->getJustificationType().getFlags(), 36);
    EXPECT_EQ (dial->label->getFont().getTypefaceName(), "Arial");
    EXPECT_EQ (dial->label->getFont().getHeight(), 11.0f);
    EXPECT_EQ (dial->label->getFont().getStyleFlags(), juce::Font::plain);

    bool labelTakesClicks = true, labelChildrenTakeClicks = true;
    dial->label->getInterceptsMouseClicks (labelTakesClicks, labelChildrenTakeClicks);
    EXPECT_FALSE (labelTakesClicks);
    EXPECT_FALSE (labelChildrenTakeClicks);

    // Half of the range shows frame 50: across these tests the frame shown is the value times 100,
    // truncated.
    EXPECT_EQ (filmstrips::frameShownBy (*dial->slider), 50);
}

TEST (RotaryDial, DefaultValueIsHalf)
{
    auto dial = makeDial();
    // Moving the dial off 0.5 first means the double-click has a visible effect to undo.
    dial->setDialValue (0.9);

    syntheticmouse::doubleClick (*dial->slider);

    EXPECT_EQ (dial->slider->getValue(), 0.5);
}

namespace
{
    struct LayoutCase
    {
        int frameSize, labelX, labelY;
        juce::Rectangle<int> sliderBounds, labelBounds;
    };

    // The expected bounds are fixed values for each frame size and label offset. The slider always
    // fills one square frame from the origin.
    const LayoutCase layoutCases[] = {
        { 142, 30, -20, { 0, 0, 142, 142 }, { 38, 120, 27, 14 } },
        { 189, 17, -41, { 0, 0, 189, 189 }, { 25, 146, 27, 14 } },
    };
}

TEST (RotaryDial, LaysOutTheKnobSquareAndTheLabelFromTheFrameSize)
{
    for (const auto& c : layoutCases)
    {
        auto dial = makeDial (c.frameSize, c.labelX, c.labelY);
        EXPECT_EQ (dial->slider->getBounds(), c.sliderBounds) << "frame size " << c.frameSize;
        EXPECT_EQ (dial->label->getBounds(), c.labelBounds) << "frame size " << c.frameSize;

        // A dial narrower than its frame keeps the knob square.
        dial->setBounds (0, 0, 79, c.frameSize);
        EXPECT_EQ (dial->slider->getBounds(), c.sliderBounds) << "frame size " << c.frameSize;
    }
}

namespace
{
    struct SilentSetCase
    {
        double given;
        double stored;
        int frame;
    };

    // Each row gives the value passed in, the value stored after clamping and snapping to 0.001,
    // and the frame shown. For example, 0.12345 snaps to 0.123, which shows frame 12; 1.5 and +inf
    // clamp to 1.0, which shows frame 100.
    const SilentSetCase silentSetCases[] = {
        { 0.7, 0.7, 70 },
        { 1.5, 1.0, 100 },
        { -0.2, 0.0, 0 },
        { (double) 0.2f, 0.2, 20 },
        { 0.12345, 0.123, 12 },
        { 0.5, 0.5, 50 },           // the value it already has
        { std::numeric_limits<double>::infinity(), 1.0, 100 },
        { -std::numeric_limits<double>::infinity(), 0.0, 0 },
    };
}

TEST (RotaryDial, SilentSetClampsAndSnapsAndPostsNothing)
{
    for (const auto& c : silentSetCases)
    {
        auto dial = makeDial();
        ChangeCounter changes (*dial);

        dial->setDialValue (c.given);
        dial->setDialValue (c.given);   // a value between steps never compares equal: set again

        EXPECT_DOUBLE_EQ (dial->slider->getValue(), c.stored) << "given " << c.given;
        EXPECT_EQ (filmstrips::frameShownBy (*dial->slider), c.frame) << "given " << c.given;
        deliverSliderMessages (*dial);
        // Delivering the slider's pending messages first proves that a silent set queues nothing
        // that surfaces later.
        EXPECT_EQ (changes.count(), 0) << "given " << c.given;
        EXPECT_EQ (dial->label->getText(), "0.0");
    }
}

TEST (RotaryDial, SilentSetIgnoresNaN)
{
    auto dial = makeDial();
    ChangeCounter changes (*dial);
    // Setting 0.3 first gives NaN a value other than the default to disturb.
    dial->setDialValue (0.3);

    dial->setDialValue (std::numeric_limits<double>::quiet_NaN());

    EXPECT_EQ (dial->slider->getValue(), 0.3);
    EXPECT_EQ (filmstrips::frameShownBy (*dial->slider), 30);
    deliverSliderMessages (*dial);
    EXPECT_EQ (changes.count(), 0);
}

TEST (RotaryDial, TurningTheKnobPostsAChangeMessageFromTheDial)
{
    auto dial = makeDial();
    ChangeCounter changes (*dial);

    // A synchronous notification is a user turn, unlike setDialValue, so the dial must post once.
    dial->slider->setValue (0.7, juce::sendNotificationSync);
    EXPECT_EQ (changes.count(), 1);
    EXPECT_DOUBLE_EQ (dial->slider->getValue(), 0.7);

    // Dragging upwards by 30 pixels raises a vertical-drag rotary, so the value must end above
    // 0.7.
    syntheticmouse::dragVertically (*dial->slider, -30.0f);
    EXPECT_EQ (changes.count(), 2);
    EXPECT_GT (dial->slider->getValue(), 0.7);

    EXPECT_EQ (dial->label->getText(), "0.0");
}

TEST (RotaryDial, DoubleClickPostsExactlyOneChangeMessageThroughTheSlidersBroadcaster)
{
    // The value 0.5 is already the default, yet the reset must still post one message.
    for (double valueBefore : { 0.8, 0.5 })
    {
        auto dial = makeDial();
        dial->slider->setDefaultValue (0.5);
        dial->setDialValue (valueBefore);
        ChangeCounter changes (*dial);

        syntheticmouse::doubleClick (*dial->slider);
        EXPECT_EQ (changes.count(), 0) << "the dial hears of it only when the slider's message arrives";

        deliverSliderMessages (*dial);
        EXPECT_EQ (changes.count(), 1) << "from " << valueBefore;
        EXPECT_EQ (dial->slider->getValue(), 0.5);
        EXPECT_EQ (dial->label->getText(), "0.0");
    }
}

TEST (RotaryDial, IgnoresChangeMessagesFromOtherBroadcasters)
{
    auto dial = makeDial();
    ChangeCounter changes (*dial);
    // The dial listens to a broadcaster other than its slider; it must drop messages from it
    // rather than rebroadcast them.
    juce::ChangeBroadcaster stranger;
    stranger.addChangeListener (dial.get());

    stranger.sendChangeMessage();
    stranger.dispatchPendingMessages();

    EXPECT_EQ (changes.count(), 0);
    // Removing the listener before the broadcaster goes leaves it holding no pointer to the dial.
    stranger.removeChangeListener (dial.get());
}
