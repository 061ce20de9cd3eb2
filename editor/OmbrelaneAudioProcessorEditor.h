#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>

#include "OmbrelaneAudioProcessor.h"
#include "imageAnimator.h"
#include "imageAnimator2.h"
#include "rotaryDial.h"

/** The plug-in's fixed-size 720 x 582 window: five film-strip dials with
    their value texts, four meters, two glow strips and the on/off switch. */
class OmbrelaneAudioProcessorEditor : public juce::AudioProcessorEditor,
                                      public juce::ChangeListener,
                                      public juce::Button::Listener,
                                      public juce::Slider::Listener
{
public:
    explicit OmbrelaneAudioProcessorEditor (OmbrelaneAudioProcessor* processor);
    ~OmbrelaneAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;

    /** Lays out the children; bounds of any other size than 720 x 582 are put back to it. */
    void resized() override;

    /** The host's content scale; one outside 0.5 to 4, the scales of real screens, is ignored. */
    void setScaleFactor (float newScale) override;
    void parentHierarchyChanged() override;

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void buttonClicked (juce::Button* button) override;
    void sliderValueChanged (juce::Slider* slider) override;

    /** Brings dials, value texts, the switch and the engine settings into line
        with the processor's parameter values. */
    void updateParametersFromFilter();

    juce::Image background;
    std::unique_ptr<rotaryDial> dial0, dial1, dial2, dial3, dial4;
    std::unique_ptr<juce::Label> lab0, lab1, lab2, lab3, lab4;
    std::unique_ptr<imageAnimator> meterLevelL, meterGrL, meterLevelR, meterGrR;
    std::unique_ptr<imageAnimator2> glowLeft, glowRight;
    std::unique_ptr<juce::ImageButton> onOffButton;

private:
    OmbrelaneAudioProcessor& getProcessor() const;

    /** The top-level component the editor was last shown in. */
    juce::Component::SafePointer<juce::Component> hostWindow;

    std::unique_ptr<rotaryDial> makeDial (int parameter, const char* strip, int stripSize, const juce::Font& labelFont);
    std::unique_ptr<juce::Label> makeValueLabel (int parameter, const juce::String& initialText);
    std::unique_ptr<imageAnimator> makeMeter (const char* strip, int stripSize, int source);
    std::unique_ptr<imageAnimator2> makeGlow (const char* strip, int stripSize);
    void makeOnOffButton();

    struct DialRow
    {
        rotaryDial* dial;
        juce::Label* label;
        int parameter;
        juce::String (*text) (float);
    };

    static constexpr int numDials = releaseParam + 1;

    /** Dials 0 to 4 with their value labels, parameters and value texts. */
    std::array<DialRow, numDials> dialRows() const;

    /** Each reports the dial's value and shows its text; both return the value reported. */
    float ratioGesture (float v);
    float dialGesture (const DialRow& row, float v);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OmbrelaneAudioProcessorEditor)
};
