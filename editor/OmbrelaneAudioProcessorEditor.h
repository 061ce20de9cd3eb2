#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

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
    explicit OmbrelaneAudioProcessorEditor (OmbrelaneAudioProcessor* ownerFilter);
    ~OmbrelaneAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void setScaleFactor (float newScale) override;
    void parentHierarchyChanged() override;

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void buttonClicked (juce::Button* button) override;
    void sliderValueChanged (juce::Slider* slider) override;

    /** Brings dials, value texts, the switch and the engine settings into line
        with the processor's parameter values. */
    void updateParametersFromFilter();

    juce::Image background;
    rotaryDial* dial0 = nullptr;
    rotaryDial* dial1 = nullptr;
    rotaryDial* dial2 = nullptr;
    rotaryDial* dial3 = nullptr;
    rotaryDial* dial4 = nullptr;
    juce::Label* lab0 = nullptr;
    juce::Label* lab1 = nullptr;
    juce::Label* lab2 = nullptr;
    juce::Label* lab3 = nullptr;
    juce::Label* lab4 = nullptr;
    imageAnimator* meterLevelL = nullptr;
    imageAnimator* meterGrL = nullptr;
    imageAnimator* meterLevelR = nullptr;
    imageAnimator* meterGrR = nullptr;
    imageAnimator2* glowLeft = nullptr;
    imageAnimator2* glowRight = nullptr;
    juce::ImageButton* onOffButton = nullptr;

private:
    OmbrelaneAudioProcessor& getProcessor() const;

    /** The top-level component the editor was last shown in. */
    juce::Component::SafePointer<juce::Component> hostWindow;

    rotaryDial* addDial (const char* strip, int stripSize, int parameter, int frameSize, int labelX, int labelY,
                         double defaultValue, juce::Rectangle<int> bounds, const juce::Font& labelFont);
    juce::Label* addValueLabel (const juce::String& initialText, juce::Colour textColour);
    imageAnimator* addMeter (const char* strip, int stripSize, int source, juce::Rectangle<int> bounds);
    imageAnimator2* addGlow (const char* strip, int stripSize, juce::Rectangle<int> bounds);
    void addOnOffButton();

    struct DialRow
    {
        rotaryDial* dial;
        juce::Label* label;
        int parameter;
        juce::String (*text) (float);
    };

    /** Dials 0 to 4 with their value labels, parameters and value texts. */
    std::array<DialRow, 5> dialRows() const;

    void ratioGesture (float v);
    void dialGesture (const DialRow& row, float v);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OmbrelaneAudioProcessorEditor)
};
