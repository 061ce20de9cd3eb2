#include "OmbrelaneAudioProcessorEditor.h"

#include "ArialFont.h"
#include "OmbrelaneResources.h"
#include "ValueTexts.h"

#include <cmath>

namespace
{
    constexpr int labelModeKeepText = 25;
    constexpr int labelTextColourId = juce::Label::textColourId;
    constexpr int centred = juce::Justification::centred;

    const juce::Colour bigDialText (0xff183343);
    const juce::Colour smallDialText (0xff0b1b25);

    juce::Image loadPicture (const char* data, int size)
    {
        return juce::ImageCache::getFromMemory (data, size);
    }

    // Ratio gestures are limited to 0.2 .. 0.78; beyond, the limit values are reported.
    constexpr float ratioLowest = 0.2f;
    constexpr float ratioHighest = 0.78f;
    constexpr float ratioReportedAbove = 0.7806f;
}

OmbrelaneAudioProcessorEditor::OmbrelaneAudioProcessorEditor (OmbrelaneAudioProcessor* ownerFilter)
    : juce::AudioProcessorEditor (ownerFilter)
{
    using namespace ombrelaneresource;

    background = loadPicture (back, backSize);

    const auto dialLabelFont = ArialFont::withHeight (12.0f);

    dial0 = addDial (rotdial, rotdialSize, ratioParam,      142, 30, -20, (double) 0.2f,  { 101, 312, 142, 142 }, dialLabelFont);
    dial1 = addDial (rotdial, rotdialSize, thresholdParam,  142, 17, -41, 1.0,            { 288, 312, 142, 142 }, dialLabelFont);
    dial2 = addDial (rotdial, rotdialSize, makeUpGainParam, 142, 17, -41, 0.0,            { 480, 312, 142, 142 }, dialLabelFont);
    dial3 = addDial (vertdial, vertdialSize, attackParam,   189, 17, -41, (double) 0.18f, { 269, 118, 79, 189 },  dialLabelFont);
    dial4 = addDial (vertdial, vertdialSize, releaseParam,  189, 17, -41, (double) 0.55f, { 363, 118, 79, 189 },  dialLabelFont);

    lab0 = addValueLabel ("1.00", bigDialText);
    lab1 = addValueLabel ("0", bigDialText);
    lab2 = addValueLabel ("0.0", bigDialText);
    lab3 = addValueLabel ("27", smallDialText);
    lab4 = addValueLabel ("27", smallDialText);

    meterLevelL = addMeter (uvmain, uvmainSize, 0, { 99, 159, 135, 83 });
    meterGrL    = addMeter (uvred,  uvredSize,  1, { 99, 159, 135, 83 });
    meterLevelR = addMeter (uvmain, uvmainSize, 2, { 484, 159, 135, 83 });
    meterGrR    = addMeter (uvred,  uvredSize,  3, { 484, 159, 135, 83 });

    addOnOffButton();

    glowLeft  = addGlow (ombrelaneglow::glowleft,  ombrelaneglow::glowleftSize,  { 5, 5, 48, 572 });
    glowRight = addGlow (ombrelaneglow::glowright, ombrelaneglow::glowrightSize, { 667, 5, 48, 572 });

    ownerFilter->addChangeListener (this);
    setSize (720, 582);
    updateParametersFromFilter();
}

OmbrelaneAudioProcessorEditor::~OmbrelaneAudioProcessorEditor()
{
   #if JUCE_LINUX || JUCE_BSD
    // When a host closes the plug-in with the editor open, JUCE's VST wrapper
    // deletes the window component it shows the editor in only after JUCE's
    // own message thread has started again, and that thread may then be
    // painting the window while it is deleted. Taking the window off the
    // desktop now, while the host's thread is still the message thread,
    // leaves nothing to paint.
    if (getAudioProcessor()->wrapperType == juce::AudioProcessor::wrapperType_VST
        && hostWindow != nullptr && hostWindow->isOnDesktop())
        hostWindow->removeFromDesktop();
   #endif

    auto deleteChild = [] (auto*& child)
    {
        delete child;
        child = nullptr;
    };

    deleteChild (glowLeft);
    deleteChild (glowRight);
    deleteChild (onOffButton);

    for (auto** dial : { &dial0, &dial1, &dial2, &dial3, &dial4 })
        deleteChild (*dial);

    for (auto** meter : { &meterLevelL, &meterGrL, &meterLevelR, &meterGrR })
        deleteChild (*meter);

    for (auto** label : { &lab0, &lab1, &lab2, &lab3, &lab4 })
        deleteChild (*label);

    getProcessor().removeChangeListener (this);
    deleteAllChildren();
    background = juce::Image();
}

OmbrelaneAudioProcessor& OmbrelaneAudioProcessorEditor::getProcessor() const
{
    return *static_cast<OmbrelaneAudioProcessor*> (getAudioProcessor());
}

//==============================================================================
rotaryDial* OmbrelaneAudioProcessorEditor::addDial (const char* strip, int stripSize, int parameter, int frameSize,
                                                    int labelX, int labelY, double defaultValue,
                                                    juce::Rectangle<int> bounds, const juce::Font& labelFont)
{
    auto* dial = new rotaryDial (loadPicture (strip, stripSize), frameSize, labelX, labelY, labelModeKeepText);
    addAndMakeVisible (dial, -1);
    const float value = getProcessor().getParameter (parameter);

    if (std::isfinite (value))
        dial->setDialValue ((double) value);

    dial->addChangeListener (this);
    dial->label->setFont (labelFont);
    dial->slider->setDefaultValue (defaultValue);
    dial->setBounds (bounds);
    dial->label->setVisible (false); // the editor shows the values in labels of its own
    return dial;
}

juce::Label* OmbrelaneAudioProcessorEditor::addValueLabel (const juce::String& initialText, juce::Colour textColour)
{
    auto* label = new juce::Label ("new label", initialText);
    addAndMakeVisible (label, -1);
    label->setFont (ArialFont::withHeight (15.7f));
    label->setJustificationType (juce::Justification (centred));
    label->setEditable (false, false, false);
    label->setColour (labelTextColourId, textColour);
    return label;
}

imageAnimator* OmbrelaneAudioProcessorEditor::addMeter (const char* strip, int stripSize, int source,
                                                        juce::Rectangle<int> bounds)
{
    auto* meter = new imageAnimator (loadPicture (strip, stripSize), &getProcessor(), 83, source);
    addAndMakeVisible (meter, -1);
    meter->setBounds (bounds);
    return meter;
}

imageAnimator2* OmbrelaneAudioProcessorEditor::addGlow (const char* strip, int stripSize, juce::Rectangle<int> bounds)
{
    auto* glow = new imageAnimator2 (loadPicture (strip, stripSize), 572);
    addAndMakeVisible (glow, -1);
    glow->setBounds (bounds);
    return glow;
}

void OmbrelaneAudioProcessorEditor::addOnOffButton()
{
    using namespace ombrelaneresource;
    const juce::Colour noOverlay (0x00000000);

    onOffButton = new juce::ImageButton ("new button");
    addAndMakeVisible (onOffButton, -1);
    onOffButton->addListener (this);
    onOffButton->setImages (false, true, true,
                            loadPicture (off, offSize), 1.0f, noOverlay,
                            loadPicture (off, offSize), 1.0f, noOverlay,
                            loadPicture (on, onSize), 1.0f, noOverlay,
                            0.0f);
    onOffButton->setBounds (340, 58, 43, 43);
    onOffButton->setClickingTogglesState (true);
    onOffButton->setToggleState (getProcessor().getParameter (mainOnOffParam) > 0.0f, juce::dontSendNotification);
}

void OmbrelaneAudioProcessorEditor::parentHierarchyChanged()
{
    // The window is remembered past the editor's removal from it, which comes
    // just before the editor is deleted.
    if (getParentComponent() != nullptr)
        hostWindow = getTopLevelComponent();
}

//==============================================================================
void OmbrelaneAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.drawImageAt (background, 0, 0, false);
}

void OmbrelaneAudioProcessorEditor::setScaleFactor (float newScale)
{
    if (std::isfinite (newScale) && newScale > 0.0f)
        juce::AudioProcessorEditor::setScaleFactor (newScale);
}

void OmbrelaneAudioProcessorEditor::resized()
{
    lab0->setBounds (151, 454, 40, 24);
    lab1->setBounds (336, 454, 40, 24);
    lab2->setBounds (527, 454, 40, 24);
    lab3->setBounds (264, 307, 40, 24);
    lab4->setBounds (408, 307, 40, 24);
}

//==============================================================================
std::array<OmbrelaneAudioProcessorEditor::DialRow, 5> OmbrelaneAudioProcessorEditor::dialRows() const
{
    return { { { dial0, lab0, ratioParam,      ValueTexts::ratio },
               { dial1, lab1, thresholdParam,  ValueTexts::threshold },
               { dial2, lab2, makeUpGainParam, ValueTexts::makeUpGain },
               { dial3, lab3, attackParam,     ValueTexts::attack },
               { dial4, lab4, releaseParam,    ValueTexts::release } } };
}

void OmbrelaneAudioProcessorEditor::updateParametersFromFilter()
{
    auto& engine = getProcessor();
    float values[numParameters];

    {
        const juce::ScopedLock lock (engine.getCallbackLock());

        for (int i = 0; i < numParameters; ++i)
            values[i] = engine.getParameter (i);
    }

    for (const auto& row : dialRows())
    {
        const float v = values[row.parameter];
        row.label->setText (row.text (v), juce::dontSendNotification);

        if (std::isfinite (v))
            row.dial->setDialValue ((double) v);

        engine.applyParameterToEngine (row.parameter, v);
    }

    onOffButton->setToggleState (values[mainOnOffParam] > 0.0f, juce::dontSendNotification);
}

void OmbrelaneAudioProcessorEditor::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    for (const auto& row : dialRows())
    {
        if (source == static_cast<juce::ChangeBroadcaster*> (row.dial))
        {
            const auto v = (float) row.dial->slider->getValue();

            if (row.parameter == ratioParam)
                ratioGesture (v);
            else
                dialGesture (row, v);

            return;
        }
    }

    updateParametersFromFilter();
}

void OmbrelaneAudioProcessorEditor::ratioGesture (float v)
{
    // Beyond its limits the Ratio dial reports the limit value with a fixed text.
    const bool below = v < ratioLowest;
    const bool above = v > ratioHighest;
    const float reported = below ? ratioLowest : (above ? ratioReportedAbove : v);

    if (below || above)
        lab0->setText (below ? ValueTexts::ratioBelowRange : ValueTexts::ratioAboveRange, juce::dontSendNotification);

    getProcessor().setParameterNotifyingHost (ratioParam, reported);

    if (! (below || above))
        lab0->setText (ValueTexts::ratio (v), juce::dontSendNotification);

    getProcessor().applyParameterToEngine (ratioParam, reported);
}

void OmbrelaneAudioProcessorEditor::dialGesture (const DialRow& row, float v)
{
    // The threshold text changes before the host hears of the change, the others after.
    const bool textFirst = row.parameter == thresholdParam;

    if (textFirst)
        row.label->setText (row.text (v), juce::dontSendNotification);

    getProcessor().setParameterNotifyingHost (row.parameter, v);

    if (! textFirst)
        row.label->setText (row.text (v), juce::dontSendNotification);

    getProcessor().applyParameterToEngine (row.parameter, v);
}

void OmbrelaneAudioProcessorEditor::buttonClicked (juce::Button* button)
{
    if (button == onOffButton)
        getProcessor().setParameterNotifyingHost (mainOnOffParam, onOffButton->getToggleState() ? 1.0f : 0.0f);
}

void OmbrelaneAudioProcessorEditor::sliderValueChanged (juce::Slider*)
{
}
