/*
 * Google Tests that open the plugin's editor on a real processor and drive it the way a host and a
 * user would. The fixture registers a HostReports listener before creating the editor, so every
 * parameter value the processor reports to the host is recorded. Tests either set parameters as
 * host automation or turn dials and click the switch as gestures, then call deliverMessages before
 * checking labels, dial values, engine settings and painted pictures. Pixel helpers compare
 * snapshots with decoded resource pictures to tell which frame a meter or dial shows.
 * ScalingWindow stands in for a host that sends content scales, and a pointer-to-member
 * instantiation reads ChangeBroadcaster's private listener list.
 */
#include <gtest/gtest.h>

#include "OmbrelaneAudioProcessorEditor.h"
#include "OmbrelaneResources.h"
#include "ValueTexts.h"
#include "ChangeCounter.h"
#include "MessageLoop.h"
#include "SyntheticMouse.h"

#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace juce
{
    // gtest finds this overload by argument-dependent lookup in juce, so failing Rectangle
    // comparisons print their toString text instead of raw bytes.
    template <typename ValueType>
    void PrintTo (const Rectangle<ValueType>& r, std::ostream* out) { *out << r.toString(); }
}

namespace
{
    // The picture bytes go through ImageCache, so decoding the same resource again returns the
    // cached image.
    juce::Image decoded (const char* picture, int size)
    {
        return juce::ImageCache::getFromMemory (picture, size);
    }

    /** The first pixel where two pictures differ, or nothing when they are the same. */
    std::optional<juce::Point<int>> firstDifference (const juce::Image& a, const juce::Image& b)
    {
        // Pictures of different sizes report the origin as their difference, so samePixels is
        // false for them even when one is empty. Two empty pictures of equal bounds count as the
        // same.
        if (a.getBounds() != b.getBounds())
            return juce::Point<int>();

        // The scan is row by row, so the difference reported is the topmost one, and the leftmost
        // within that row.
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return juce::Point<int> (x, y);

        return std::nullopt;
    }

    bool samePixels (const juce::Image& a, const juce::Image& b)
    {
        return ! firstDifference (a, b).has_value();
    }

    juce::Image snapshotOf (juce::Component& component)
    {
        // The snapshot includes children and is taken at scale 1, so one snapshot pixel matches
        // one pixel of the resource strips.
        return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
    }

    /** The frame of a 101-frame meter strip that a meter shows, or -1 for none of them. */
    int meterFrameShown (imageAnimator& meter)
    {
        // The meter is painted before the strip is decoded. The strip's frames are stacked
        // vertically and are each 83 pixels tall.
        const auto shown = snapshotOf (meter);
        const auto strip = decoded (ombrelaneresource::uvmain, ombrelaneresource::uvmainSize);

        // The frame count is the strip height divided by 83, rounded down, so any partial row at
        // the bottom is never matched. Frame 80, for example, is compared with rows 6640 to 6722.
        for (int frame = 0; frame < strip.getHeight() / 83; ++frame)
            if (samePixels (shown, strip.getClippedImage ({ 0, frame * 83, strip.getWidth(), 83 })))
                return frame;

        return -1;
    }

    /** Whether a dial shows the given frame of its film strip (the editor's 142-pixel
        dials show the round knob's strip, the 189-pixel ones the vertical one). */
    bool dialShowsFrame (rotaryDial& dial, int frame)
    {
        // Any frameSize other than 142 selects the vertical strip. The frame's top row is frame
        // times frameSize, so frame 100 of a 189-pixel dial starts at row 18900.
        const auto strip = dial.frameSize == 142 ? decoded (ombrelaneresource::rotdial, ombrelaneresource::rotdialSize)
                                                 : decoded (ombrelaneresource::vertdial, ombrelaneresource::vertdialSize);
        const auto shown = snapshotOf (dial);
        // The compared region takes the snapshot's size, so a dial whose bounds differ from one
        // frame compares a region of its own size.
        return samePixels (shown, strip.getClippedImage ({ 0, frame * dial.frameSize, shown.getWidth(), shown.getHeight() }));
    }

    // juce::ChangeBroadcaster keeps its listener list to itself. An explicit
    // instantiation may name a private member, which lets a test ask the list
    // whether it still holds a listener.
    using ChangeListenerList = juce::ListenerList<juce::ChangeListener>;

    // The template parameter is a pointer to the private member. The friend function defined
    // inside the template exists only once the template is instantiated, and that happens once,
    // with the real member.
    template <ChangeListenerList juce::ChangeBroadcaster::* list>
    struct ChangeListenersAccess
    {
        friend const ChangeListenerList& changeListenersOf (const juce::ChangeBroadcaster& broadcaster) { return broadcaster.*list; }
    };

    template struct ChangeListenersAccess<&juce::ChangeBroadcaster::changeListeners>;
    // This declaration at namespace scope lets ordinary calls find the friend defined by the
    // instantiation above.
    const ChangeListenerList& changeListenersOf (const juce::ChangeBroadcaster& broadcaster);

    /** Holds the editor as JUCE's VST wrapper does when a host sends content
        scales: it keeps the editor's last bounds in its own (the host window's)
        pixels; for a new scale it maps them into the editor's coordinates at the
        old scale, sets the new scale, gives the editor those bounds, and takes
        the size that contains the editor. Each mapping rounds outwards. */
    class ScalingWindow : public juce::Component
    {
    public:
        // At scale 1 the editor's bounds map one to one, so the window starts at the editor's 720
        // by 582.
        explicit ScalingWindow (juce::AudioProcessorEditor& e) : editor (e)
        {
            addAndMakeVisible (editor);
            lastBounds = sizeToContainEditor();
            setSize (lastBounds.getWidth(), lastBounds.getHeight());
        }

        // The fixture owns the editor and it outlives the window, so the window detaches it rather
        // than leaving it with a parent.
        ~ScalingWindow() override { removeChildComponent (&editor); }

        void setContentScale (float newScale)
        {
            // A repeated scale leaves lastBounds unmapped. Because the starting scale is 1, a
            // first call with 1.0 does nothing.
            if (juce::approximatelyEqual (newScale, scale))
                return;

            scale = newScale;
            // The mapping must happen before the new scale is set, because getLocalArea goes
            // through the editor's current transform. At scale 1.5, for example, the window's 1080
            // by 873 maps back to 720 by 582.
            const auto previous = editor.getLocalArea (this, lastBounds);
            editor.setScaleFactor (scale);
            // The editor is given bounds at the window's origin. The tests check that it keeps its
            // own size whatever size it is given.
            editor.setBounds (previous.withPosition (0, 0));
            // The new size contains the editor after the new scale; at 1.5, 720 by 582 becomes
            // 1080 by 873.
            lastBounds = sizeToContainEditor();
            setSize (lastBounds.getWidth(), lastBounds.getHeight());
        }

        juce::Rectangle<int> sizeToContainEditor() const { return getLocalArea (&editor, editor.getLocalBounds()); }

    private:
        juce::AudioProcessorEditor& editor;
        juce::Rectangle<int> lastBounds;
        float scale = 1.0f;
    };

    /** Records what the processor reports to the host (parameter changes). */
    struct HostReports : juce::AudioProcessorListener
    {
        // Pairs of parameter index and reported value, kept in the order they arrive. Tests clear
        // the list before the step they check.
        std::vector<std::pair<int, float>> changes;

        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override { changes.push_back ({ index, value }); }
        // Other notifications from the processor are not recorded.
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    };

    struct EditorFixture : ::testing::Test
    {
        // The processor is declared first, so it is destroyed after the listener and the editor.
        OmbrelaneAudioProcessor processor;
        HostReports host;
        std::unique_ptr<OmbrelaneAudioProcessorEditor> editor;

        void SetUp() override
        {
            // The listener is added before the editor exists, so anything reported while the
            // editor is being opened is recorded too.
            processor.addListener (&host);
            // The cast assumes the processor's editor is the Ombrelane one. The unique_ptr takes
            // ownership of it.
            editor.reset (static_cast<OmbrelaneAudioProcessorEditor*> (processor.createEditorIfNeeded()));
        }

        void TearDown() override
        {
            // The editor is closed while the host listener is still attached, and only then is the
            // listener removed.
            close();
            processor.removeListener (&host);
        }

        void close()
        {
            // Tests that close the editor themselves leave a null pointer, so the second close in
            // TearDown does nothing.
            if (editor != nullptr)
            {
                // Telling the processor first clears its record of the active editor, so a later
                // createEditorIfNeeded builds a new editor instead of returning the freed one.
                processor.editorBeingDeleted (editor.get());
                editor.reset();
            }
        }

        /** The host closes the window and opens it again. */
        void reopen()
        {
            close();
            // The new editor takes its state from the processor's current values while it is being
            // constructed.
            editor.reset (static_cast<OmbrelaneAudioProcessorEditor*> (processor.createEditorIfNeeded()));
        }

        /** Delivers the change messages of the processor and of every dial. */
        void deliverMessages()
        {
            // Delivering one message can post another: a slider to its dial, a dial to the
            // processor, the processor back to the dials. Three rounds carry such a chain through,
            // and a longer chain would stay pending.
            for (int round = 0; round < 3; ++round)
            {
                for (auto* dial : dials())
                {
                    // Within each round the order is slider, then its dial, then the processor, so
                    // a gesture's message moves outward within a single round.
                    dial->slider->dispatchPendingMessages();
                    dial->dispatchPendingMessages();
                }

                processor.dispatchPendingMessages();
            }
        }

        /** Runs the message loop the way a host's idle call does, until nothing is
            pending; false when messages keep coming (a loop that never ends). */
        static bool messageLoopSettles()
        {
            // With true as its argument, dispatchNextMessageOnSystemQueue returns false when
            // nothing is queued. Ten thousand dispatches are taken as a loop that never ends.
            for (int step = 0; step < 10000; ++step)
                if (! juce::dispatchNextMessageOnSystemQueue (true))
                    return true;

            return false;
        }

        // The array order matches parameter indices 0 to 4, which dial and valueLabel rely on.
        std::array<rotaryDial*, 5> dials() const
        {
            return { editor->dial0.get(), editor->dial1.get(), editor->dial2.get(), editor->dial3.get(), editor->dial4.get() };
        }

        // parameter must be 0 to 4, because std::array's operator[] does no bounds check.
        rotaryDial* dial (int parameter) const { return dials()[(size_t) parameter]; }

        juce::Label* valueLabel (int parameter) const
        {
            // The labels use the same index order as the dials.
            return std::array<juce::Label*, 5> { editor->lab0.get(), editor->lab1.get(), editor->lab2.get(), editor->lab3.get(), editor->lab4.get() }[(size_t) parameter];
        }

        /** The user turns a dial to v. */
        template <typename DialPointer>
        void turn (const DialPointer& dial, double v)
        {
            // The synchronous notification reaches the slider's listeners at once, and dispatching
            // the dial's own pending message passes the gesture on before the test reads
            // host.changes.
            dial->slider->setValue (v, juce::sendNotificationSync);
            dial->dispatchPendingMessages();
        }

        /** The user clicks the switch: the button gets a press and a release and does the rest. */
        void click()
        {
            // The synthetic press and release go to the button, which changes its toggle state and
            // reports by itself.
            syntheticmouse::click (*editor->onOffButton);
        }

        template <typename LabelPointer>
        juce::String text (const LabelPointer& label) const { return label->getText(); }
    };
}

TEST_F (EditorFixture, HasEditorAndOneEditorAtATime)
{
    EXPECT_TRUE (processor.hasEditor());
    // A second request returns the editor that is already open rather than a new one.
    EXPECT_EQ (processor.createEditorIfNeeded(), editor.get());
}

TEST_F (EditorFixture, LayoutAndZOrder)
{
    EXPECT_EQ (editor->getWidth(), 720);
    EXPECT_EQ (editor->getHeight(), 582);

    // Entries are listed in child order, from back to front. Each gain-reduction meter has the
    // same bounds as its level meter and lies in front of it.
    const std::pair<juce::Component*, juce::Rectangle<int>> expected[] = {
        { editor->dial0.get(), { 101, 312, 142, 142 } }, { editor->dial1.get(), { 288, 312, 142, 142 } },
        { editor->dial2.get(), { 480, 312, 142, 142 } }, { editor->dial3.get(), { 269, 118, 79, 189 } },
        { editor->dial4.get(), { 363, 118, 79, 189 } },
        { editor->lab0.get(), { 151, 454, 40, 24 } }, { editor->lab1.get(), { 336, 454, 40, 24 } },
        { editor->lab2.get(), { 527, 454, 40, 24 } }, { editor->lab3.get(), { 264, 307, 40, 24 } },
        { editor->lab4.get(), { 408, 307, 40, 24 } },
        { editor->meterLevelL.get(), { 99, 159, 135, 83 } }, { editor->meterGrL.get(), { 99, 159, 135, 83 } },
        { editor->meterLevelR.get(), { 484, 159, 135, 83 } }, { editor->meterGrR.get(), { 484, 159, 135, 83 } },
        { editor->onOffButton.get(), { 340, 58, 43, 43 } },
        { editor->glowLeft.get(), { 5, 5, 48, 572 } }, { editor->glowRight.get(), { 667, 5, 48, 572 } },
    };

    // Exactly 17 children, so no component outside this list covers the controls.
    ASSERT_EQ (editor->getNumChildComponents(), 17);

    for (int i = 0; i < 17; ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (editor->getChildComponent (i), expected[i].first);
        EXPECT_EQ (expected[i].first->getBounds(), expected[i].second);
        EXPECT_TRUE (expected[i].first->isVisible());
    }

    // Calling resized again must leave every bound unchanged, which shows the layout is fixed
    // rather than derived from the size.
    editor->resized();

    for (auto& [child, bounds] : expected)
        EXPECT_EQ (child->getBounds(), bounds);

    // The dials' own text boxes stay hidden, so values are shown only by lab0 to lab4.
    for (auto* dial : dials())
        EXPECT_FALSE (dial->label->isVisible());
}

TEST_F (EditorFixture, LabelsLookAsDesigned)
{
    // The three round dials' labels share one text colour, and the two vertical dials' labels
    // share another.
    const std::pair<juce::Label*, juce::uint32> labels[] = {
        { editor->lab0.get(), 0xff183343 }, { editor->lab1.get(), 0xff183343 }, { editor->lab2.get(), 0xff183343 },
        { editor->lab3.get(), 0xff0b1b25 }, { editor->lab4.get(), 0xff0b1b25 },
    };

    for (auto [label, colour] : labels)
    {
        EXPECT_EQ (label->getName(), "new label");
        EXPECT_EQ (label->findColour (juce::Label::textColourId).getARGB(), colour);
        EXPECT_EQ (label->getJustificationType().getFlags(), juce::Justification::centred);
        EXPECT_FLOAT_EQ (label->getFont().getHeight(), 15.7f);
        EXPECT_FALSE (label->isEditableOnSingleClick() || label->isEditableOnDoubleClick());
    }
}

TEST_F (EditorFixture, FactoryProgramTextsAndSettings)
{
    EXPECT_EQ (text (editor->lab0), "1.00");
    EXPECT_EQ (text (editor->lab1), "0");
    EXPECT_EQ (text (editor->lab2), "0.0");
    EXPECT_EQ (text (editor->lab3), "2.7");
    EXPECT_EQ (text (editor->lab4), "70");
    EXPECT_TRUE (editor->onOffButton->getToggleState());

    // The two compressors are expected to hold the same factory settings except setting 9, which
    // is 0.5 in one and 1.0 in the other.
    auto& c = *processor.compressor;
    auto& m = *processor.meterCompressor;
    EXPECT_EQ (c.getSetting (1), 0.2f);
    EXPECT_EQ (c.getSetting (0), 1.0f);
    EXPECT_EQ (c.getSetting (9), 0.5f);
    EXPECT_EQ (c.getSetting (3), 0.18f);
    EXPECT_EQ (c.getSetting (4), 0.55f);
    EXPECT_EQ (m.getSetting (1), 0.2f);
    EXPECT_EQ (m.getSetting (0), 1.0f);
    EXPECT_EQ (m.getSetting (3), 0.18f);
    EXPECT_EQ (m.getSetting (4), 0.55f);
    EXPECT_EQ (m.getSetting (9), 1.0f);
    EXPECT_EQ (processor.lowBandMix.read(), 0.0f);
    EXPECT_EQ (processor.makeUpBoost.read(), 0.0f);

    // The editor reads the factory values without pushing any of them back to the host.
    EXPECT_TRUE (host.changes.empty()) << "opening the editor reports nothing to the host";
}

TEST_F (EditorFixture, RefreshFollowsHostAutomation)
{
    // Automation at 0.9 passes the ratio limit a gesture allows (0.7806) and is stored unchanged,
    // giving the text 22.01.
    processor.setParameter (0, 0.9f);
    processor.setParameter (1, 0.5f);
    deliverMessages();

    EXPECT_EQ (text (editor->lab0), "22.01");
    EXPECT_EQ (processor.compressor->getSetting (1), 0.9f);
    EXPECT_EQ (processor.meterCompressor->getSetting (1), 0.9f);
    EXPECT_EQ (editor->dial0->slider->getValue(), 0.9);
    EXPECT_EQ (text (editor->lab1), "-12");
    // A single threshold value of 0.5 sets two compressor settings, lowBandMix and the meter
    // compressor together. Exact float comparisons catch any change in the arithmetic.
    EXPECT_EQ (processor.compressor->getSetting (0), 0.687999963760376f);
    EXPECT_EQ (processor.compressor->getSetting (9), 0.5755000114440918f);
    EXPECT_EQ (processor.lowBandMix.read(), 0.03500000014901161f);
    EXPECT_EQ (processor.meterCompressor->getSetting (0), 0.8255000114440918f);

    // Automation at 0 shows 0.80, below the 1.00 a gesture can reach.
    processor.setParameter (0, 0.0f);
    deliverMessages();
    EXPECT_EQ (text (editor->lab0), "0.80");
}

TEST_F (EditorFixture, RatioGestureLimits)
{
    struct Case { double turnedTo; const char* text; float reported; };
    // A dial value below 0.2 is reported as 0.2, and one past 0.78 is reported as 0.7806 with the
    // text 10.00. The reported value is also what the processor and both compressors hold.
    const Case cases[] = {
        { 0.199, "1.00", 0.2f },
        { 0.2,   "1.00", 0.2f },
        { 0.78,  "9.97", 0.78f },
        { 0.781, "10.00", 0.7806f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.turnedTo);
        host.changes.clear();
        turn (editor->dial0, c.turnedTo);

        EXPECT_EQ (text (editor->lab0), c.text);
        ASSERT_FALSE (host.changes.empty());
        EXPECT_EQ (host.changes.front(), std::make_pair (0, c.reported));
        EXPECT_EQ (processor.getParameter (0), c.reported);
        EXPECT_EQ (processor.compressor->getSetting (1), c.reported);
        EXPECT_EQ (processor.meterCompressor->getSetting (1), c.reported);
        // Delivering here lets the refresh finish before the next case starts.
        deliverMessages();
    }
}

TEST_F (EditorFixture, TwoRatioGesturesBeyondTheTopLimit)
{
    processor.setParameter (0, 0.5f);
    deliverMessages();

    // The turn to 0.9 is reported as the top limit of 0.7806.
    turn (editor->dial0, 0.9);
    EXPECT_EQ (processor.getParameter (0), 0.7806f);
    deliverMessages(); // the refresh moves the dial to the limit, shown at its step
    // The refresh places the dial at 0.781, which is 0.0004 above the stored limit.
    EXPECT_EQ (editor->dial0->slider->getValue(), 0.781);

    host.changes.clear();
    // This second turn reports the same 0.7806 the processor already holds, so there is no refresh
    // and the dial stays at 0.9 while the text stays 10.00.
    turn (editor->dial0, 0.9);
    EXPECT_EQ (host.changes.front(), std::make_pair (0, 0.7806f));
    deliverMessages(); // nothing changed, so no refresh follows
    EXPECT_EQ (editor->dial0->slider->getValue(), 0.9);
    EXPECT_EQ (text (editor->lab0), "10.00");
    EXPECT_EQ (processor.getParameter (0), 0.7806f);
    EXPECT_EQ (processor.compressor->getSetting (1), 0.7806f);
}

TEST_F (EditorFixture, GesturesReportAndSetTheEngine)
{
    // A gesture of 0.5 gives the same text and lowBandMix as automation of 0.5, so both paths use
    // one mapping.
    turn (editor->dial1, 0.5);
    EXPECT_EQ (host.changes.back(), std::make_pair (1, 0.5f));
    EXPECT_EQ (text (editor->lab1), "-12");
    EXPECT_EQ (processor.lowBandMix.read(), 0.03500000014901161f);

    turn (editor->dial2, 1.0);
    EXPECT_EQ (host.changes.back(), std::make_pair (2, 1.0f));
    // A full turn of dial2 shows 16.9 and sets makeUpBoost to 6.
    EXPECT_EQ (text (editor->lab2), "16.9");
    EXPECT_EQ (processor.makeUpBoost.read(), 6.0f);

    turn (editor->dial3, 0.8);
    EXPECT_EQ (host.changes.back(), std::make_pair (3, 0.8f));
    EXPECT_EQ (text (editor->lab3), "62");
    EXPECT_EQ (processor.compressor->getSetting (3), 0.8f);

    turn (editor->dial4, 1.0);
    EXPECT_EQ (host.changes.back(), std::make_pair (4, 1.0f));
    EXPECT_EQ (text (editor->lab4), "1571");
    EXPECT_EQ (processor.meterCompressor->getSetting (4), 1.0f);
}

TEST_F (EditorFixture, DoubleClickReachesTheEditorAsAGesture)
{
    // The dial is moved away from its factory value first, so the double-click has a change to
    // report.
    turn (editor->dial3, 0.7);
    deliverMessages();
    host.changes.clear();

    syntheticmouse::doubleClick (*editor->dial3->slider);
    deliverMessages();

    EXPECT_EQ (editor->dial3->slider->getValue(), 0.18);
    ASSERT_FALSE (host.changes.empty());
    EXPECT_EQ (host.changes.front(), std::make_pair (3, 0.18f));
    EXPECT_EQ (text (editor->lab3), "2.7");
}

TEST_F (EditorFixture, DoubleClickOnEachDialReportsAndStoresItsFactoryValue)
{
    struct Case { int parameter; double dialValue; float reported; const char* text; };
    const Case cases[] = {
        { 0, 0.2,  0.2f,  "1.00" },
        { 1, 1.0,  1.0f,  "0" },
        { 2, 0.0,  0.0f,  "0.0" },
        { 3, 0.18, 0.18f, "2.7" },
        { 4, 0.55, 0.55f, "70" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "dial " << c.parameter);
        // Moving to 0.6 first means each double-click makes a change, including on dial1, whose
        // factory value is 1.0.
        processor.setParameter (c.parameter, 0.6f); // the host sets another value first
        deliverMessages();
        ASSERT_EQ (dial (c.parameter)->slider->getValue(), 0.6);
        host.changes.clear();

        syntheticmouse::doubleClick (*dial (c.parameter)->slider);
        deliverMessages();

        EXPECT_EQ (dial (c.parameter)->slider->getValue(), c.dialValue);
        ASSERT_FALSE (host.changes.empty());
        EXPECT_EQ (host.changes.front(), std::make_pair (c.parameter, c.reported));
        EXPECT_EQ (processor.getParameter (c.parameter), c.reported);
        EXPECT_EQ (text (valueLabel (c.parameter)), c.text);
    }
}

TEST_F (EditorFixture, EachLevelMeterFollowsItsOwnChannel)
{
    // A settled level of 0.5 shows frame 80, silence frame 0.
    const struct { float left, right; int frameLeft, frameRight; } cases[] = {
        { 0.5f, 0.0f, 80, 0 },
        { 0.0f, 0.5f, 0, 80 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "left " << c.left << " right " << c.right);
        // Swapping which channel is loud in the second case shows that the meters are not wired to
        // the wrong channel.
        processor.inputLevelLeft.publish (c.left);
        processor.inputLevelRight.publish (c.right);

        // Six hundred timer ticks give each meter's movement time to reach the level.
        for (int tick = 0; tick < 600; ++tick)
        {
            editor->meterLevelL->timerCallback();
            editor->meterLevelR->timerCallback();
        }

        EXPECT_EQ (meterFrameShown (*editor->meterLevelL), c.frameLeft);
        EXPECT_EQ (meterFrameShown (*editor->meterLevelR), c.frameRight);
    }
}

TEST_F (EditorFixture, SwitchShowsTheOnPictureWhenOnAndTheOffPictureWhenOff)
{
    const auto onPicture = decoded (ombrelaneresource::on, ombrelaneresource::onSize);
    const auto offPicture = decoded (ombrelaneresource::off, ombrelaneresource::offSize);
    // If the two pictures matched, the comparison below would prove nothing.
    ASSERT_FALSE (samePixels (onPicture, offPicture));

    for (float value : { 1.0f, 0.0f })
    {
        SCOPED_TRACE (value);
        processor.setParameter (5, value);
        deliverMessages();

        const auto shown = snapshotOf (*editor->onOffButton);
        // A value above 0.5 must show the on picture.
        EXPECT_TRUE (samePixels (shown, value > 0.5f ? onPicture : offPicture));
    }
}

TEST_F (EditorFixture, SwitchShowsOnExactlyWhenTheAudioIsProcessed)
{
    // The audio callback processes only above 0.5 (a strict single-precision comparison).
    const std::pair<float, bool> cases[] = {
        { 0.0f, false }, { 0.3f, false }, { 0.5f, false }, { 0.50000006f, true }, { 0.51f, true }, { 1.0f, true },
    };

    for (auto [value, on] : cases)
    {
        SCOPED_TRACE (value);
        // Starting from the opposite state means the refresh must actually change the switch.
        processor.setParameter (5, on ? 0.0f : 1.0f); // the switch shows the other state first
        deliverMessages();
        processor.setParameter (5, value);
        deliverMessages();
        EXPECT_EQ (editor->onOffButton->getToggleState(), on) << "after a refresh";

        // The new editor has to apply the same rule when it reads the value during construction.
        reopen();
        EXPECT_EQ (editor->onOffButton->getToggleState(), on) << "in a new editor";
    }
}

TEST_F (EditorFixture, ClicksReportOneAndZero)
{
    // Starting from off, the first click reports exactly 1 and the second exactly 0.
    processor.setParameter (5, 0.0f);
    deliverMessages();
    host.changes.clear();

    click();
    EXPECT_EQ (host.changes.back(), std::make_pair (5, 1.0f));
    click();
    EXPECT_EQ (host.changes.back(), std::make_pair (5, 0.0f));
    EXPECT_EQ (processor.getParameter (5), 0.0f);
}

TEST_F (EditorFixture, ValuesThatAreNotFiniteShowTheirTextsAndOnlyInfinitiesMoveTheDial)
{
    using TextOf = juce::String (*) (float);
    // Text functions are indexed by parameter 0 to 4. Parameter 5, the switch, has no text, and
    // textOf is only called with p equal to parameter and below 5.
    const TextOf textOf[] = { ValueTexts::ratio, ValueTexts::threshold, ValueTexts::makeUpGain,
                              ValueTexts::attack, ValueTexts::release };
    const float notFinite[] = { std::numeric_limits<float>::quiet_NaN(),
                                std::numeric_limits<float>::infinity(),
                                -std::numeric_limits<float>::infinity() };

    // Parameter 5 is included so that the switch also meets non-finite values.
    for (int parameter = 0; parameter <= 5; ++parameter)
    {
        for (float bad : notFinite)
        {
            SCOPED_TRACE (testing::Message() << "parameter " << parameter << " value " << bad);
            // A finite value of 0.7 and a settled loop come first, so the stored dial values and
            // texts are a known starting point.
            processor.setParameter (parameter, 0.7f);
            deliverMessages();
            ASSERT_TRUE (messageLoopSettles());

            double dialValues[5];
            juce::String texts[5];
            for (int p = 0; p < 5; ++p)
            {
                dialValues[p] = dial (p)->slider->getValue();
                texts[p] = text (valueLabel (p));
            }

            processor.setParameter (parameter, bad);
            deliverMessages();

            // A slider given NaN posts value-change messages for ever; the loop below would not settle.
            for (int p = 0; p < 5; ++p)
                ASSERT_FALSE (std::isnan (dial (p)->slider->getValue())) << "dial " << p;

            EXPECT_TRUE (messageLoopSettles()) << "the idle call must return";

            // The slider's range clamps an infinity to its end; NaN leaves the dial where it was.
            for (int p = 0; p < 5; ++p)
            {
                // For parameter 2 at minus infinity, for example, dial2 is expected at 0.0 and
                // every other dial keeps the value stored above.
                const double expected = p != parameter || std::isnan (bad) ? dialValues[p] : (bad > 0.0f ? 1.0 : 0.0);
                EXPECT_EQ (dial (p)->slider->getValue(), expected) << "dial " << p;
                EXPECT_EQ (text (valueLabel (p)), p == parameter ? textOf[p] (bad) : texts[p]) << "text " << p;
            }

            if (parameter < 5 && ! std::isnan (bad))
            {
                // Frames 0 and 100 are the first and last of the strip, matching the ends of the
                // range.
                EXPECT_TRUE (dialShowsFrame (*dial (parameter), bad > 0.0f ? 100 : 0));
            }

            if (parameter == 5)
            {
                // NaN compares false with 0.5, so NaN and minus infinity show off and plus
                // infinity shows on.
                EXPECT_EQ (editor->onOffButton->getToggleState(), bad > 0.5f);
            }

            // Painting the whole editor after non-finite values has to complete and give an image
            // of the full size.
            const auto snapshot = editor->createComponentSnapshot (editor->getLocalBounds());
            EXPECT_EQ (snapshot.getBounds(), editor->getLocalBounds());
        }
    }
}

TEST_F (EditorFixture, EditorOpenedOverValuesThatAreNotFiniteShowsInfinitiesAtTheEndsAndIgnoresNaN)
{
    // The editor is closed so the values are set while no editor listens, and the new one must
    // cope with them when it is constructed.
    close();

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The cases are indexed by parameter: 0 and 3 get NaN, 1 and 4 plus infinity, 2 minus
    // infinity.
    const std::pair<float, double> cases[] = {   // the parameter's value, the dial's
        { nan, 0.5 },                            // a new dial's own value stays
        { inf, 1.0 },
        { -inf, 0.0 },
        { nan, 0.5 },
        { inf, 1.0 },
    };

    for (int parameter = 0; parameter < 5; ++parameter)
        processor.setParameter (parameter, cases[parameter].first);

    reopen();

    // A slider given NaN posts value-change messages for ever; the loop below would not settle.
    for (int p = 0; p < 5; ++p)
        ASSERT_TRUE (std::isfinite (dial (p)->slider->getValue())) << "dial " << p;

    EXPECT_TRUE (messageLoopSettles()) << "the idle call must return";

    for (int p = 0; p < 5; ++p)
        EXPECT_EQ (dial (p)->slider->getValue(), cases[p].second) << "dial " << p;

    // Dials 0 and 3 received NaN and keep 0.5, so only the dials at the ends are checked for
    // frames.
    EXPECT_TRUE (dialShowsFrame (*dial (1), 100));
    EXPECT_TRUE (dialShowsFrame (*dial (2), 0));
    EXPECT_TRUE (dialShowsFrame (*dial (4), 100));
}

TEST_F (EditorFixture, ContentScaleOutsideWhatScreensUseIsIgnored)
{
    const float inf = std::numeric_limits<float>::infinity();

    // Rejected scales: non-finite values, zero, negatives, tiny values, anything below 0.5 and
    // anything above 4. Each must leave the transform and the bounds as they were.
    for (float scale : { std::numeric_limits<float>::quiet_NaN(), inf, -inf, 0.0f, -1.0f,
                         1.0e-30f, 0.49f, 4.01f, 1.0e7f, 1.0e9f, 1.0e30f })
    {
        SCOPED_TRACE (scale);
        editor->setScaleFactor (scale);
        EXPECT_TRUE (editor->getTransform().isIdentity());
        EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 720, 582));
        EXPECT_EQ (editor->getBoundsInParent(), juce::Rectangle<int> (0, 0, 720, 582));
    }

    // 0.5 and 4.0 are accepted as the ends of the range, and the loop finishes at 1.5.
    for (float scale : { 0.5f, 4.0f, 1.5f })
    {
        SCOPED_TRACE (scale);
        editor->setScaleFactor (scale);
        EXPECT_EQ (editor->getTransform(), juce::AffineTransform::scale (scale));
    }

    // At scale 1.5, 720 by 582 occupies 1080 by 873 in the parent.
    EXPECT_EQ (editor->getBoundsInParent(), juce::Rectangle<int> (0, 0, 1080, 873));

    editor->setScaleFactor (std::numeric_limits<float>::quiet_NaN());
    editor->setScaleFactor (1.0e9f);
    EXPECT_EQ (editor->getTransform(), juce::AffineTransform::scale (1.5f)) << "the last good scale stays";
}

TEST_F (EditorFixture, AnySequenceOfContentScalesEndsAtItsOwnSizeAtScaleOne)
{
    // Thirty scales, cycling through 1.25, 1.75 and 1.0, repeat the outward rounding enough times
    // for any drift to build up.
    std::vector<float> cycles;
    for (int cycle = 0; cycle < 10; ++cycle)
        cycles.insert (cycles.end(), { 1.25f, 1.75f, 1.0f });

    // Rejected scales on their own, the long cycle, and a mix of accepted scales that includes
    // both ends.
    const std::vector<float> sequences[] = {
        { 1.0e9f }, { 1.0e30f }, { 1.0e7f }, { 1.0e-30f }, cycles, { 0.5f, 4.0f, 1.3f, 0.7f },
    };

    for (const auto& sequence : sequences)
    {
        SCOPED_TRACE (testing::Message() << "a sequence of " << sequence.size() << " scales from " << sequence.front());
        // A fresh editor for each sequence means every window starts at scale 1 with an identity
        // transform.
        reopen();
        ScalingWindow window (*editor);

        for (float scale : sequence)
        {
            window.setContentScale (scale);
            // In its own coordinates the editor keeps 720 by 582 after each step, so rounding
            // never changes its size.
            ASSERT_EQ (editor->getLocalBounds(), juce::Rectangle<int> (0, 0, 720, 582)) << "at scale " << scale;
        }

        // The cycle already ends at 1.0, so for it this call does nothing and the checks see the
        // state the cycle left.
        window.setContentScale (1.0f);
        EXPECT_TRUE (editor->getTransform().isIdentity());
        EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 720, 582));
        EXPECT_EQ (window.getLocalBounds(), juce::Rectangle<int> (0, 0, 720, 582));
        EXPECT_EQ (editor->dial0->getBounds(), juce::Rectangle<int> (101, 312, 142, 142));
    }
}

TEST_F (EditorFixture, KeepsItsOwnSizeWhateverBoundsItIsGiven)
{
    // Larger, smaller, one-pixel and empty bounds are all given; the editor and its children keep
    // their layout.
    for (auto bounds : { juce::Rectangle<int> (0, 0, 739, 584), juce::Rectangle<int> (0, 0, 215, 215),
                         juce::Rectangle<int> (0, 0, 1, 1), juce::Rectangle<int> (0, 0, 0, 0) })
    {
        SCOPED_TRACE (bounds.toString());
        editor->setBounds (bounds);
        EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 720, 582));
        EXPECT_EQ (editor->glowRight->getBounds(), juce::Rectangle<int> (667, 5, 48, 572));
        EXPECT_EQ (editor->lab4->getBounds(), juce::Rectangle<int> (408, 307, 40, 24));
    }
}

TEST_F (EditorFixture, ClosingWithAPendingChangeDeliversNothing)
{
    // A second listener on the processor counts the change messages it receives.
    ChangeCounter beside (processor);
    juce::ChangeListener* const closedEditor = editor.get();
    // Without this check, the check after closing could pass without the editor ever having been
    // registered.
    ASSERT_TRUE (changeListenersOf (processor).contains (closedEditor));

    processor.setParameter (1, 0.3f); // posts a change message to the editor and the listener beside it
    close();

    const bool stillListening = changeListenersOf (processor).contains (closedEditor);
    EXPECT_FALSE (stillListening) << "the closed editor is still among the processor's listeners";

    if (stillListening)
        processor.removeChangeListener (closedEditor); // so that the delivery below does not call freed memory

    EXPECT_EQ (beside.count(), 1) << "the pending message is delivered to the listeners that remain";
}

TEST (EditorSnapshot, ShowsTheBackgroundWhereNoControlLies)
{
    OmbrelaneAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    const auto snapshot = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    const auto background = decoded (ombrelaneresource::back, ombrelaneresource::backSize);

    // Strips between the glows above the switch and below the value texts, and the window's top and bottom edges.
    const juce::Rectangle<int> uncovered[] = { { 53, 0, 614, 58 }, { 53, 478, 614, 104 },
                                               { 0, 0, 720, 5 }, { 0, 577, 720, 5 } };

    for (auto area : uncovered)
    {
        for (auto* child : editor->getChildren())
            ASSERT_FALSE (child->getBounds().intersects (area)) << child->getBounds().toString();

        const auto difference = firstDifference (snapshot.getClippedImage (area), background.getClippedImage (area));
        // value_or only supplies a point for the message when there is no difference.
        EXPECT_FALSE (difference.has_value()) << area.toString() << " differs at " << difference.value_or (juce::Point<int>()).toString();
    }

    // The processor is told before the unique_ptr frees the editor at the end of the scope. The
    // processor, declared earlier, is destroyed after that.
    processor.editorBeingDeleted (editor.get());
}

TEST (EditorSnapshot, PaintsWithoutADisplay)
{
    OmbrelaneAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    const auto snapshot = editor->createComponentSnapshot (editor->getLocalBounds());
    EXPECT_EQ (snapshot.getWidth(), 720);
    EXPECT_EQ (snapshot.getHeight(), 582);

    // For a person to look at: the editor as it opens, beside the test program in the build folder.
    juce::FileOutputStream out (juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile ("editor-snapshot.png"));
    // When the file cannot be opened the picture is not written, and the test's result does not
    // depend on it.
    if (out.openedOk())
    {
        // A FileOutputStream on an existing file starts at its end, so rewinding and truncating
        // replace an older picture instead of appending to it.
        out.setPosition (0);
        out.truncate();
        juce::PNGImageFormat().writeImageToStream (snapshot, out);
    }

    // As above, the processor is told before the editor is freed.
    processor.editorBeingDeleted (editor.get());
}
