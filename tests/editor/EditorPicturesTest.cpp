// The whole editor, rendered headless with every control away from its rest
// position: each control's rectangle must show the frame of its own strip that
// its value selects, worked out here from the strips and the frame formulas
// (EditorPictures.h), over the background.

#include <gtest/gtest.h>

#include "EditorPictures.h"
#include "OmbrelaneAudioProcessorEditor.h"
#include "OmbrelaneResources.h"

#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace
{
    using namespace editorpictures;

    juce::Image decoded (const char* bytes, int size)
    {
        return juce::ImageCache::getFromMemory (bytes, size);
    }

    struct Art
    {
        juce::Image back = decoded (ombrelaneresource::back, ombrelaneresource::backSize);
        juce::Image rotdial = decoded (ombrelaneresource::rotdial, ombrelaneresource::rotdialSize);
        juce::Image vertdial = decoded (ombrelaneresource::vertdial, ombrelaneresource::vertdialSize);
        juce::Image uvmain = decoded (ombrelaneresource::uvmain, ombrelaneresource::uvmainSize);
        juce::Image uvred = decoded (ombrelaneresource::uvred, ombrelaneresource::uvredSize);
        juce::Image off = decoded (ombrelaneresource::off, ombrelaneresource::offSize);
        juce::Image on = decoded (ombrelaneresource::on, ombrelaneresource::onSize);
        juce::Image glowleft = decoded (ombrelaneglow::glowleft, ombrelaneglow::glowleftSize);
        juce::Image glowright = decoded (ombrelaneglow::glowright, ombrelaneglow::glowrightSize);
    };

    const Art& art()
    {
        static const Art decodedArt;
        return decodedArt;
    }

    juce::Rectangle<int> rectangle (const Area& a)
    {
        return { a.x, a.y, a.width, a.height };
    }

    juce::Image frameOf (const juce::Image& strip, int frameHeight, int frame)
    {
        return strip.getClippedImage ({ 0, frame * frameHeight, strip.getWidth(), frameHeight });
    }

    /** One picture drawn into a control's rectangle: a frame of a strip, or a single picture. */
    struct Layer
    {
        const juce::Image* strip;
        int frameHeight;
        int frame;
        int restFrame;

        juce::Image picture() const { return frameOf (*strip, frameHeight, frame); }
        bool isFilmStrip() const { return strip->getHeight() > frameHeight; }
        int frames() const { return strip->getHeight() / frameHeight; }
    };

    /** What a control's rectangle must show: its layers, bottom first, over the background. */
    struct ControlPicture
    {
        std::string name;
        Area area;
        std::vector<Layer> layers;
    };

    /** The background of an area with the layers drawn over it, as the window composes them. */
    juce::Image composed (const Area& area, const std::vector<Layer>& layers)
    {
        juce::Image result (juce::Image::ARGB, area.width, area.height, true);
        juce::Graphics g (result);
        g.drawImageAt (art().back, -area.x, -area.y, false);

        for (const auto& layer : layers)
            g.drawImageAt (layer.picture(), 0, 0, false);

        return result;
    }

    /** Pixels of a control's area where `shown` differs from `expected` (both
        area-sized), text drawn over the area left out. */
    struct Comparison
    {
        int differing = 0;
        std::optional<juce::Point<int>> first;
    };

    Comparison compare (const juce::Image& shown, const juce::Image& expected, const Area& area)
    {
        const juce::Image::BitmapData a (shown, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData b (expected, juce::Image::BitmapData::readOnly);
        Comparison result;

        for (int y = 0; y < area.height; ++y)
        {
            for (int x = 0; x < area.width; ++x)
            {
                if (underValueText (area.x + x, area.y + y) || a.getPixelColour (x, y) == b.getPixelColour (x, y))
                    continue;

                ++result.differing;

                if (! result.first)
                    result.first = juce::Point<int> (area.x + x, area.y + y);
            }
        }

        return result;
    }

    std::string describe (const ControlPicture& control)
    {
        std::string text = control.name + " (frame";

        for (const auto& layer : control.layers)
            text += " " + std::to_string (layer.frame);

        return text + ")";
    }

    //==============================================================================
    /** Everything that moves the editor's pictures, and how far. */
    struct Setting
    {
        const char* name;
        float parameters[6];      // Ratio, Threshold, MakeUpGain, Attack, Release, MainOnOff
        float levelLeft, levelRight, meanGain;
        int glowTicksLeft, glowTicksRight;
    };

    std::ostream& operator<< (std::ostream& out, const Setting& setting)
    {
        return out << setting.name;
    }

    // Frames, worked out by hand: dials 37 62 83 44 71, levels 48 and 24, gain
    // reduction 35, glows 15 and 36; then dials 91 13 27 66 29, levels 32 and 72,
    // gain reduction 77, glows 43 and 6. Each lies well inside its frame, so the
    // rounding of a value cannot move it.
    const Setting settings[] = {
        { "switchedOff", { 0.37f, 0.62f, 0.83f, 0.44f, 0.71f, 0.0f }, 0.3f, 0.15f, 0.75f, 30, 70 },
        { "switchedOn",  { 0.91f, 0.13f, 0.27f, 0.66f, 0.29f, 1.0f }, 0.2f, 0.45f, 0.45f, 83, 12 },
    };

    // The dials' frames when the editor opens on the factory program (0.2, 1.0, 0.0, 0.18, 0.55).
    constexpr int factoryDialFrames[5] = { 20, 100, 0, 18, 55 };

    constexpr int meterTicksToSettle = 600;
}

class EditorPictures : public ::testing::TestWithParam<Setting>
{
protected:
    void SetUp() override
    {
        editor.reset (static_cast<OmbrelaneAudioProcessorEditor*> (processor.createEditorIfNeeded()));

        // The test ticks the meters and glows itself, a known number of times.
        for (juce::Timer* timer : animators())
            timer->stopTimer();
    }

    void TearDown() override
    {
        processor.editorBeingDeleted (editor.get());
        editor.reset();
    }

    std::vector<juce::Timer*> animators() const
    {
        return { editor->meterLevelL.get(), editor->meterGrL.get(), editor->meterLevelR.get(), editor->meterGrR.get(),
                 editor->glowLeft.get(), editor->glowRight.get() };
    }

    /** The host sets the parameters; the editor refreshes on the processor's change message. */
    void setParameters (const Setting& s)
    {
        for (int i = 0; i < 6; ++i)
            processor.setParameter (i, s.parameters[i]);

        processor.dispatchPendingMessages();
    }

    /** The engine publishes its meter values; the meters tick until they have settled. */
    void publishMeterValues (const Setting& s)
    {
        processor.inputLevelLeft.publish (s.levelLeft);
        processor.inputLevelRight.publish (s.levelRight);
        processor.meterCompressor->meanGain.publish (s.meanGain);

        for (int t = 0; t < meterTicksToSettle; ++t)
            for (auto* meter : { editor->meterLevelL.get(), editor->meterGrL.get(), editor->meterLevelR.get(), editor->meterGrR.get() })
                meter->timerCallback();
    }

    void tickGlows (const Setting& s)
    {
        for (int t = 0; t < s.glowTicksLeft; ++t)
            editor->glowLeft->timerCallback();

        for (int t = 0; t < s.glowTicksRight; ++t)
            editor->glowRight->timerCallback();
    }

    /** The whole window once every control has been moved to the setting. */
    juce::Image renderedAt (const Setting& s)
    {
        setParameters (s);
        publishMeterValues (s);
        tickGlows (s);
        return editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    }

    /** Every control of the window with the picture its value selects. */
    static std::vector<ControlPicture> expectedControls (const Setting& s)
    {
        const auto& a = art();
        const char* dialNames[5] = { "Ratio dial", "Threshold dial", "MakeUpGain dial", "Attack fader", "Release fader" };
        std::vector<ControlPicture> controls;

        for (int i = 0; i < 5; ++i)
        {
            const bool fader = i >= 3;
            const auto& strip = fader ? faderStrip : knobStrip;
            controls.push_back ({ dialNames[i], dials[i],
                                  { { fader ? &a.vertdial : &a.rotdial, strip.frameHeight,
                                      dialFrame (dialPosition (s.parameters[i]), strip.frames), factoryDialFrames[i] } } });
        }

        const int gainReductionFrame = meterFrame (gainReductionReading (s.meanGain));
        controls.push_back ({ "left meters", leftMeters,
                              { { &a.uvmain, meterStrip.frameHeight, meterFrame (levelReading (s.levelLeft)), 0 },
                                { &a.uvred, meterStrip.frameHeight, gainReductionFrame, 0 } } });
        controls.push_back ({ "right meters", rightMeters,
                              { { &a.uvmain, meterStrip.frameHeight, meterFrame (levelReading (s.levelRight)), 0 },
                                { &a.uvred, meterStrip.frameHeight, gainReductionFrame, 0 } } });

        const bool switchOn = s.parameters[5] > 0.5f;
        controls.push_back ({ switchOn ? "switch (on)" : "switch (off)", onOffSwitch,
                              { { switchOn ? &a.on : &a.off, onOffSwitch.height, 0, 0 } } });

        controls.push_back ({ "left glow", leftGlow,
                              { { &a.glowleft, glowStrip.frameHeight, glowFrame (glowPhaseAfter (s.glowTicksLeft)), 0 } } });
        controls.push_back ({ "right glow", rightGlow,
                              { { &a.glowright, glowStrip.frameHeight, glowFrame (glowPhaseAfter (s.glowTicksRight)), 0 } } });
        return controls;
    }

    OmbrelaneAudioProcessor processor;
    std::unique_ptr<OmbrelaneAudioProcessorEditor> editor;
};

TEST_P (EditorPictures, EveryControlShowsTheFrameOfItsOwnStripThatItsValueSelects)
{
    const auto& setting = GetParam();
    const auto shown = renderedAt (setting);
    ASSERT_EQ (shown.getBounds(), juce::Rectangle<int> (0, 0, windowWidth, windowHeight));

    for (const auto& control : expectedControls (setting))
    {
        const auto expected = composed (control.area, control.layers);
        const auto result = compare (shown.getClippedImage (rectangle (control.area)), expected, control.area);

        EXPECT_EQ (result.differing, 0)
            << describe (control) << ": " << result.differing << " pixels differ, the first at "
            << result.first.value_or (juce::Point<int>()).toString();
    }
}

TEST_P (EditorPictures, TheChosenFramesCanBeToldFromTheirRestAndNeighbouringFrames)
{
    // Otherwise a control that stayed at rest, or one frame off, would pass the test above.
    for (const auto& control : expectedControls (GetParam()))
    {
        const auto expected = composed (control.area, control.layers);

        for (std::size_t i = 0; i < control.layers.size(); ++i)
        {
            const auto& layer = control.layers[i];

            if (! layer.isFilmStrip())
                continue;

            EXPECT_NE (layer.frame, layer.restFrame) << describe (control);

            for (int other : { layer.restFrame, layer.frame - 1, layer.frame + 1 })
            {
                if (other < 0 || other >= layer.frames() || other == layer.frame)
                    continue;

                auto layers = control.layers;
                layers[i].frame = other;
                EXPECT_GT (compare (composed (control.area, layers), expected, control.area).differing, 0)
                    << describe (control) << " looks the same with frame " << other << " in layer " << i;
            }
        }
    }
}

TEST_P (EditorPictures, WhereNoControlLiesTheBackgroundShows)
{
    const auto& setting = GetParam();
    const auto snapshot = renderedAt (setting);
    const juce::Image::BitmapData shown (snapshot, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData background (art().back, juce::Image::BitmapData::readOnly);
    const auto controls = expectedControls (setting);
    int differing = 0;

    for (int y = 0; y < windowHeight; ++y)
    {
        for (int x = 0; x < windowWidth; ++x)
        {
            const bool covered = underValueText (x, y)
                              || std::any_of (controls.begin(), controls.end(), [&] (const auto& c) { return c.area.contains (x, y); });

            if (! covered && shown.getPixelColour (x, y) != background.getPixelColour (x, y))
                ++differing;
        }
    }

    EXPECT_EQ (differing, 0);
}

INSTANTIATE_TEST_SUITE_P (TwoSettings, EditorPictures, ::testing::ValuesIn (settings),
                          [] (const ::testing::TestParamInfo<Setting>& testCase) { return std::string (testCase.param.name); });

//==============================================================================
namespace
{
    /** The first frame of `a` that equals a frame of `b` in their leftmost `width`
        columns, as the pair of frame numbers. */
    std::optional<std::pair<int, int>> sharedFrame (const juce::Image& a, const juce::Image& b, int frameHeight, int width)
    {
        const juce::Image::BitmapData pa (a, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData pb (b, juce::Image::BitmapData::readOnly);
        const auto rowBytes = (size_t) (width * pa.pixelStride);

        for (int i = 0; i < a.getHeight() / frameHeight; ++i)
        {
            for (int j = 0; j < b.getHeight() / frameHeight; ++j)
            {
                bool same = true;

                for (int y = 0; y < frameHeight && same; ++y)
                    same = std::memcmp (pa.getLinePointer (i * frameHeight + y), pb.getLinePointer (j * frameHeight + y), rowBytes) == 0;

                if (same)
                    return std::make_pair (i, j);
            }
        }

        return std::nullopt;
    }
}

TEST (EditorArt, StripsThatAControlCouldBeGivenInsteadOfItsOwnShareNoFrame)
{
    const auto& a = art();

    for (const auto* strip : { &a.glowleft, &a.glowright, &a.uvred, &a.uvmain, &a.rotdial, &a.vertdial })
        ASSERT_EQ (strip->getFormat(), juce::Image::ARGB);

    const auto glows = sharedFrame (a.glowleft, a.glowright, glowStrip.frameHeight, glowStrip.width);
    EXPECT_FALSE (glows) << "glowleft frame " << glows->first << " is glowright frame " << glows->second;

    const auto meters = sharedFrame (a.uvred, a.uvmain, meterStrip.frameHeight, meterStrip.width);
    EXPECT_FALSE (meters) << "uvred frame " << meters->first << " is uvmain frame " << meters->second;

    // The knob strip in a fader's place: cut into the fader's frame height and width.
    const auto fader = sharedFrame (a.rotdial, a.vertdial, faderStrip.frameHeight, faderStrip.width);
    EXPECT_FALSE (fader) << "rotdial rows " << fader->first * faderStrip.frameHeight << " are vertdial frame " << fader->second;
}
