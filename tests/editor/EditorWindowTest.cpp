/*
 * Tests the editor window that the processor builds, as a host and a user would see it: layout and
 * child order, label styling, the texts and engine settings of the factory program, and how host
 * automation, dial gestures, double-clicks and the switch travel between editor, processor and
 * engine. The fixture registers a listener before it creates the editor, so every parameter report
 * the processor makes is recorded, and at teardown it tells the processor before it frees the
 * editor. Changes move through posted messages, so the tests call deliverMessages before they
 * check anything that depends on a refresh.
 */
#include <gtest/gtest.h>

#include "OmbrelaneAudioProcessorEditor.h"
#include "../controls/SyntheticMouse.h"

#include <memory>
#include <vector>

namespace
{
    /** Records what the processor reports to the host (parameter changes). */
    struct HostReports : juce::AudioProcessorListener
    {
        // Each report in arrival order, as (parameter index, value); tests clear it just before
        // the gesture whose reports they check.
        std::vector<std::pair<int, float>> changes;

        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override { changes.push_back ({ index, value }); }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    };

    struct EditorFixture : ::testing::Test
    {
        OmbrelaneAudioProcessor processor;
        HostReports host;
        std::unique_ptr<OmbrelaneAudioProcessorEditor> editor;

        void SetUp() override
        {
            // Added before the editor exists, so a report made while the editor opens would be
            // recorded; FactoryProgramTextsAndSettings expects none.
            processor.addListener (&host);
            editor.reset (static_cast<OmbrelaneAudioProcessorEditor*> (processor.createEditorIfNeeded()));
        }

        void TearDown() override
        {
            // A test may already have closed the editor itself, as
            // ClosingWithAPendingChangeDeliversNothing does.
            if (editor != nullptr)
            {
                // The processor hears of the deletion before the editor is freed.
                processor.editorBeingDeleted (editor.get());
                editor.reset();
            }

            processor.removeListener (&host);
        }

        /** Delivers the change messages of the processor and of every dial. */
        void deliverMessages()
        {
            // Delivering in a fixed order can post a new message to a broadcaster already passed
            // in this round, so the whole pass is repeated to let such chains of a few hops
            // arrive.
            for (int round = 0; round < 3; ++round)
            {
                for (auto* dial : { editor->dial0, editor->dial1, editor->dial2, editor->dial3, editor->dial4 })
                {
                    dial->slider->dispatchPendingMessages();
                    dial->dispatchPendingMessages();
                }

                processor.dispatchPendingMessages();
            }
        }

        /** The user turns a dial to v. */
        void turn (rotaryDial* dial, double v)
        {
            // A synchronous notification runs the slider's listeners before setValue returns, so
            // the report to the host is already recorded when turn returns.
            dial->slider->setValue (v, juce::sendNotificationSync);
            dial->dispatchPendingMessages();
        }

        /** The user clicks the switch: a click flips the toggle state, then the listeners hear it. */
        void click()
        {
            // Synchronous, so the report for the new state is recorded before click returns.
            editor->onOffButton->setToggleState (! editor->onOffButton->getToggleState(), juce::sendNotificationSync);
        }

        juce::String text (juce::Label* label) const { return label->getText(); }
    };
}

TEST_F (EditorFixture, HasEditorAndOneEditorAtATime)
{
    EXPECT_TRUE (processor.hasEditor());
    // Asking again gives back the editor that is already open rather than a second one.
    EXPECT_EQ (processor.createEditorIfNeeded(), editor.get());
}

TEST_F (EditorFixture, LayoutAndZOrder)
{
    EXPECT_EQ (editor->getWidth(), 720);
    EXPECT_EQ (editor->getHeight(), 582);

    const std::pair<juce::Component*, juce::Rectangle<int>> expected[] = {
        { editor->dial0, { 101, 312, 142, 142 } }, { editor->dial1, { 288, 312, 142, 142 } },
        { editor->dial2, { 480, 312, 142, 142 } }, { editor->dial3, { 269, 118, 79, 189 } },
        { editor->dial4, { 363, 118, 79, 189 } },
        { editor->lab0, { 151, 454, 40, 24 } }, { editor->lab1, { 336, 454, 40, 24 } },
        { editor->lab2, { 527, 454, 40, 24 } }, { editor->lab3, { 264, 307, 40, 24 } },
        { editor->lab4, { 408, 307, 40, 24 } },
        { editor->meterLevelL, { 99, 159, 135, 83 } }, { editor->meterGrL, { 99, 159, 135, 83 } },
        { editor->meterLevelR, { 484, 159, 135, 83 } }, { editor->meterGrR, { 484, 159, 135, 83 } },
        { editor->onOffButton, { 340, 58, 43, 43 } },
        { editor->glowLeft, { 5, 5, 48, 572 } }, { editor->glowRight, { 667, 5, 48, 572 } },
    };

    // Children are checked by index, so this also fixes the z-order: the dials first and the glows
    // last.
    ASSERT_EQ (editor->getNumChildComponents(), 17);

    for (int i = 0; i < 17; ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (editor->getChildComponent (i), expected[i].first);
        EXPECT_EQ (expected[i].first->getBounds(), expected[i].second);
        EXPECT_TRUE (expected[i].first->isVisible());
    }

    // A second layout pass must leave every bound unchanged.
    editor->resized();

    for (auto& [child, bounds] : expected)
        EXPECT_EQ (child->getBounds(), bounds);

    // The dials' own labels stay hidden; lab0 to lab4 carry the value texts.
    for (auto* dial : { editor->dial0, editor->dial1, editor->dial2, editor->dial3, editor->dial4 })
        EXPECT_FALSE (dial->label->isVisible());
}

TEST_F (EditorFixture, LabelsLookAsDesigned)
{
    const std::pair<juce::Label*, juce::uint32> labels[] = {
        { editor->lab0, 0xff183343 }, { editor->lab1, 0xff183343 }, { editor->lab2, 0xff183343 },
        { editor->lab3, 0xff0b1b25 }, { editor->lab4, 0xff0b1b25 },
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

    auto& c = *processor.compressor;
    auto& m = *processor.meterCompressor;
    // Parameters map onto engine settings out of order: ratio (0.2) lands in setting 1 and
    // threshold (1.0) in setting 0, which RefreshFollowsHostAutomation confirms with ratio 0.9
    // appearing in setting 1.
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
    EXPECT_EQ (processor.lowBandMix.load(), 0.0f);
    EXPECT_EQ (processor.makeUpBoost.load(), 0.0f);

    EXPECT_TRUE (host.changes.empty()) << "opening the editor reports nothing to the host";
}

TEST_F (EditorFixture, RefreshFollowsHostAutomation)
{
    // Two parameters change before a single delivery, and one refresh must show both.
    processor.setParameter (0, 0.9f);
    processor.setParameter (1, 0.5f);
    deliverMessages();

    EXPECT_EQ (text (editor->lab0), "22.01");
    EXPECT_EQ (processor.compressor->getSetting (1), 0.9f);
    EXPECT_EQ (processor.meterCompressor->getSetting (1), 0.9f);
    EXPECT_EQ (editor->dial0->slider->getValue(), 0.9);
    EXPECT_EQ (text (editor->lab1), "-12");
    // A threshold of 0.5 moves several values at once: compressor settings 0 and 9, lowBandMix and
    // meter compressor setting 0.
    EXPECT_EQ (processor.compressor->getSetting (0), 0.687999963760376f);
    EXPECT_EQ (processor.compressor->getSetting (9), 0.5755000114440918f);
    EXPECT_EQ (processor.lowBandMix.load(), 0.03500000014901161f);
    EXPECT_EQ (processor.meterCompressor->getSetting (0), 0.8255000114440918f);

    processor.setParameter (0, 0.0f);
    deliverMessages();
    // Host automation is not held to the gesture limits: ratio 0.0 shows 0.80, below the 1.00 that
    // a turned dial cannot go under.
    EXPECT_EQ (text (editor->lab0), "0.80");
}

TEST_F (EditorFixture, RatioGestureLimits)
{
    struct Case { double turnedTo; const char* text; float reported; };
    // A turn below 0.2 is reported as 0.2, and a turn past 0.78 is reported as 0.7806 and shown as
    // 10.00; 0.2 and 0.78 themselves pass through unchanged.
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
        // Lets the refresh finish so the next case starts settled.
        deliverMessages();
    }
}

TEST_F (EditorFixture, TwoRatioGesturesBeyondTheTopLimit)
{
    processor.setParameter (0, 0.5f);
    deliverMessages();

    turn (editor->dial0, 0.9);
    EXPECT_EQ (processor.getParameter (0), 0.7806f);
    deliverMessages(); // the refresh moves the dial to the limit, shown at its step
    EXPECT_EQ (editor->dial0->slider->getValue(), 0.781);

    host.changes.clear();
    turn (editor->dial0, 0.9);
    // The second turn past the limit reports 0.7806 again; since the parameter keeps its value, no
    // refresh moves the dial back.
    EXPECT_EQ (host.changes.front(), std::make_pair (0, 0.7806f));
    deliverMessages(); // nothing changed, so no refresh follows
    EXPECT_EQ (editor->dial0->slider->getValue(), 0.9);
    EXPECT_EQ (text (editor->lab0), "10.00");
    EXPECT_EQ (processor.getParameter (0), 0.7806f);
    EXPECT_EQ (processor.compressor->getSetting (1), 0.7806f);
}

TEST_F (EditorFixture, GesturesReportAndSetTheEngine)
{
    turn (editor->dial1, 0.5);
    EXPECT_EQ (host.changes.back(), std::make_pair (1, 0.5f));
    EXPECT_EQ (text (editor->lab1), "-12");
    EXPECT_EQ (processor.lowBandMix.load(), 0.03500000014901161f);

    turn (editor->dial2, 1.0);
    EXPECT_EQ (host.changes.back(), std::make_pair (2, 1.0f));
    EXPECT_EQ (text (editor->lab2), "16.9");
    EXPECT_EQ (processor.makeUpBoost.load(), 6.0f);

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
    turn (editor->dial3, 0.7);
    deliverMessages();
    host.changes.clear();

    // A double-click returns the fader to 0.18, the factory attack, and that return is reported to
    // the host like a turn.
    syntheticmouse::doubleClick (*editor->dial3->slider);
    deliverMessages();

    EXPECT_EQ (editor->dial3->slider->getValue(), 0.18);
    ASSERT_FALSE (host.changes.empty());
    EXPECT_EQ (host.changes.front(), std::make_pair (3, 0.18f));
    EXPECT_EQ (text (editor->lab3), "2.7");
}

TEST_F (EditorFixture, OnOffButtonAgainstItsParameter)
{
    // Any value above 0 shows as on, not only 1.0.
    processor.setParameter (5, 0.3f);
    deliverMessages();
    EXPECT_TRUE (editor->onOffButton->getToggleState()) << "on for any value above 0";

    processor.setParameter (5, 0.0f);
    deliverMessages();
    EXPECT_FALSE (editor->onOffButton->getToggleState());

    host.changes.clear();
    // From off, the click reports 1.0; the second click reports 0.0 and leaves the parameter at 0.
    click();
    EXPECT_EQ (host.changes.back(), std::make_pair (5, 1.0f));
    click();
    EXPECT_EQ (host.changes.back(), std::make_pair (5, 0.0f));
    EXPECT_EQ (processor.getParameter (5), 0.0f);
}

TEST_F (EditorFixture, ClosingWithAPendingChangeDeliversNothing)
{
    processor.setParameter (1, 0.3f); // posts a change message to the editor
    processor.editorBeingDeleted (editor.get());
    editor.reset();
    // The pending change is delivered after the editor is gone and must not reach it; the test
    // passes by completing.
    processor.dispatchPendingMessages();
    SUCCEED();
}

TEST (EditorSnapshot, PaintsWithoutADisplay)
{
    OmbrelaneAudioProcessor processor;
    // No fixture here: a bare processor and an editor with no host listener, painted to an image
    // only.
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    const auto snapshot = editor->createComponentSnapshot (editor->getLocalBounds());
    EXPECT_EQ (snapshot.getWidth(), 720);
    EXPECT_EQ (snapshot.getHeight(), 582);

    // For a person to look at: the editor as it opens, beside the test program in the build folder.
    juce::FileOutputStream out (juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile ("editor-snapshot.png"));
    // The picture is written only when the file opens; truncating first makes a previous, larger
    // snapshot file be replaced instead of keeping its tail.
    if (out.openedOk())
    {
        out.setPosition (0);
        out.truncate();
        juce::PNGImageFormat().writeImageToStream (snapshot, out);
    }

    // The processor is told first; the editor, declared after the processor, is destroyed before
    // it at the end of the scope.
    processor.editorBeingDeleted (editor.get());
}
