#include "OmbrelaneAudioProcessorEditor.h"

#include "ArialFont.h"
#include "EditorLayout.h"
#include "OmbrelaneResources.h"
#include "ValueTexts.h"

namespace
{
    constexpr float dialLabelFontHeight = 12.0f;
    constexpr int inFrontOfTheOthers = -1;      // the z-order that puts a new child in front

    // The content scales that hosts pass on from screens; the window measures
    // its own size times the scale.
    constexpr float smallestContentScale = 0.5f;
    constexpr float largestContentScale = 4.0f;

    juce::Image loadPicture (const char* data, int size)
    {
        return juce::ImageCache::getFromMemory (data, size);
    }

    // A Ratio gesture below ratioLowest reports ratioLowest, one above
    // ratioHighest reports ratioReportedAbove.
    constexpr float ratioLowest = 0.2f;
    constexpr float ratioHighest = 0.78f;
    constexpr float ratioReportedAbove = 0.7806f;

    constexpr float switchOnValue = 1.0f;
    constexpr float switchOffValue = 0.0f;

    /** The switch shows what the audio callback does. */
    bool switchShowsOn (float mainOnOffValue)
    {
        return mainOnOffValue > switchedOnAbove;
    }
}

OmbrelaneAudioProcessorEditor::OmbrelaneAudioProcessorEditor (OmbrelaneAudioProcessor* processor)
    : juce::AudioProcessorEditor (processor)
{
    using namespace ombrelaneresource;

    background = loadPicture (back, backSize);

    const auto dialLabelFont = ArialFont::withHeight (dialLabelFontHeight);

    dial0 = makeDial (ratioParam,      rotdial,  rotdialSize,  dialLabelFont);
    dial1 = makeDial (thresholdParam,  rotdial,  rotdialSize,  dialLabelFont);
    dial2 = makeDial (makeUpGainParam, rotdial,  rotdialSize,  dialLabelFont);
    dial3 = makeDial (attackParam,     vertdial, vertdialSize, dialLabelFont);
    dial4 = makeDial (releaseParam,    vertdial, vertdialSize, dialLabelFont);

    lab0 = makeValueLabel (ratioParam,      "1.00");
    lab1 = makeValueLabel (thresholdParam,  "0");
    lab2 = makeValueLabel (makeUpGainParam, "0.0");
    lab3 = makeValueLabel (attackParam,     "27");
    lab4 = makeValueLabel (releaseParam,    "27");

    meterLevelL = makeMeter (uvmain, uvmainSize, imageAnimator::leftLevelSource);
    meterGrL    = makeMeter (uvred,  uvredSize,  imageAnimator::leftReductionSource);
    meterLevelR = makeMeter (uvmain, uvmainSize, imageAnimator::rightLevelSource);
    meterGrR    = makeMeter (uvred,  uvredSize,  imageAnimator::rightReductionSource);

    makeOnOffButton();

    glowLeft  = makeGlow (ombrelaneglow::glowleft,  ombrelaneglow::glowleftSize);
    glowRight = makeGlow (ombrelaneglow::glowright, ombrelaneglow::glowrightSize);

    processor->addChangeListener (this);
    setSize (EditorLayout::windowWidth, EditorLayout::windowHeight);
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

    // The children go in this order, not in the reverse order of their declaration:
    // the glows and the switch, the dials, the meters, the value labels.
    glowLeft.reset();
    glowRight.reset();
    onOffButton.reset();

    for (auto* dial : { &dial0, &dial1, &dial2, &dial3, &dial4 })
        dial->reset();

    for (auto* meter : { &meterLevelL, &meterGrL, &meterLevelR, &meterGrR })
        meter->reset();

    for (auto* label : { &lab0, &lab1, &lab2, &lab3, &lab4 })
        label->reset();

    getProcessor().removeChangeListener (this);
}

OmbrelaneAudioProcessor& OmbrelaneAudioProcessorEditor::getProcessor() const
{
    return *static_cast<OmbrelaneAudioProcessor*> (getAudioProcessor());
}

//==============================================================================
std::unique_ptr<rotaryDial> OmbrelaneAudioProcessorEditor::makeDial (int parameter, const char* strip, int stripSize,
                                                                      const juce::Font& labelFont)
{
    const auto& place = EditorLayout::dials[parameter];
    auto dial = std::make_unique<rotaryDial> (loadPicture (strip, stripSize), place.frameSize,
                                              place.labelX, place.labelY, rotaryDial::keepTextLabelMode);
    addAndMakeVisible (*dial, inFrontOfTheOthers);
    dial->setDialValue ((double) getProcessor().getParameter (parameter));
    dial->addChangeListener (this);
    dial->label->setFont (labelFont);
    dial->slider->setDefaultValue ((double) factoryValues[parameter]);
    dial->label->setVisible (false); // the editor shows the values in labels of its own
    return dial;
}

std::unique_ptr<juce::Label> OmbrelaneAudioProcessorEditor::makeValueLabel (int parameter, const juce::String& initialText)
{
    auto label = std::make_unique<juce::Label> ("new label", initialText);
    addAndMakeVisible (*label, inFrontOfTheOthers);
    label->setFont (ArialFont::withHeight (EditorLayout::valueTextHeight));
    label->setJustificationType (juce::Justification::centred);
    label->setEditable (false, false, false);
    label->setColour (juce::Label::textColourId, juce::Colour (EditorLayout::valueLabels[parameter].textColour));
    return label;
}

std::unique_ptr<imageAnimator> OmbrelaneAudioProcessorEditor::makeMeter (const char* strip, int stripSize, int source)
{
    auto meter = std::make_unique<imageAnimator> (loadPicture (strip, stripSize), &getProcessor(),
                                                  EditorLayout::meterFrameHeight, source);
    addAndMakeVisible (*meter, inFrontOfTheOthers);
    return meter;
}

std::unique_ptr<imageAnimator2> OmbrelaneAudioProcessorEditor::makeGlow (const char* strip, int stripSize)
{
    auto glow = std::make_unique<imageAnimator2> (loadPicture (strip, stripSize), EditorLayout::glowFrameHeight);
    addAndMakeVisible (*glow, inFrontOfTheOthers);
    return glow;
}

void OmbrelaneAudioProcessorEditor::makeOnOffButton()
{
    using namespace ombrelaneresource;
    const juce::Colour noOverlay (0x00000000);
    constexpr float fullOpacity = 1.0f;
    constexpr float clickableEverywhere = 0.0f;     // hit-test alpha threshold: at 0 the whole box takes the mouse

    onOffButton = std::make_unique<juce::ImageButton> ("new button");
    addAndMakeVisible (*onOffButton, inFrontOfTheOthers);
    onOffButton->addListener (this);
    onOffButton->setImages (false, true, true,
                            loadPicture (off, offSize), fullOpacity, noOverlay,
                            loadPicture (off, offSize), fullOpacity, noOverlay,
                            loadPicture (on, onSize), fullOpacity, noOverlay,
                            clickableEverywhere);
    onOffButton->setClickingTogglesState (true);
    onOffButton->setToggleState (switchShowsOn (getProcessor().getParameter (mainOnOffParam)), juce::dontSendNotification);
}

//==============================================================================
void OmbrelaneAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.drawImageAt (background, 0, 0, false);
}

void OmbrelaneAudioProcessorEditor::resized()
{
    // The window has one size. JUCE's VST wrapper gives the editor bounds that
    // it maps back from the host window's pixels at each content scale,
    // rounded outwards, so they would grow a little at every change of scale.
    if (getWidth() != EditorLayout::windowWidth || getHeight() != EditorLayout::windowHeight)
    {
        setSize (EditorLayout::windowWidth, EditorLayout::windowHeight);
        return;
    }

    for (const auto& row : dialRows())
    {
        row.dial->setBounds (EditorLayout::dials[row.parameter].box.rectangle());
        row.label->setBounds (EditorLayout::valueLabels[row.parameter].box.rectangle());
    }

    meterLevelL->setBounds (EditorLayout::leftMeters.rectangle());
    meterGrL->setBounds (EditorLayout::leftMeters.rectangle());
    meterLevelR->setBounds (EditorLayout::rightMeters.rectangle());
    meterGrR->setBounds (EditorLayout::rightMeters.rectangle());
    onOffButton->setBounds (EditorLayout::onOffSwitch.rectangle());
    glowLeft->setBounds (EditorLayout::leftGlow.rectangle());
    glowRight->setBounds (EditorLayout::rightGlow.rectangle());
}

void OmbrelaneAudioProcessorEditor::parentHierarchyChanged()
{
    // The window is remembered past the editor's removal from it, which comes
    // just before the editor is deleted.
    if (getParentComponent() != nullptr)
        hostWindow = getTopLevelComponent();
}

void OmbrelaneAudioProcessorEditor::setScaleFactor (float newScale)
{
    // Only the scales of real screens. Far above them the window's size leaves
    // the range of JUCE's integers and the host's idle call never returns; far
    // below, a window of size 0 makes the X server raise an error that ends the
    // host; NaN would resize the window for ever.
    if (newScale >= smallestContentScale && newScale <= largestContentScale)
        juce::AudioProcessorEditor::setScaleFactor (newScale);
}

//==============================================================================
std::array<OmbrelaneAudioProcessorEditor::DialRow, OmbrelaneAudioProcessorEditor::numDials> OmbrelaneAudioProcessorEditor::dialRows() const
{
    return { { { dial0.get(), lab0.get(), ratioParam,      ValueTexts::ratio },
               { dial1.get(), lab1.get(), thresholdParam,  ValueTexts::threshold },
               { dial2.get(), lab2.get(), makeUpGainParam, ValueTexts::makeUpGain },
               { dial3.get(), lab3.get(), attackParam,     ValueTexts::attack },
               { dial4.get(), lab4.get(), releaseParam,    ValueTexts::release } } };
}

void OmbrelaneAudioProcessorEditor::updateParametersFromFilter()
{
    float values[numParameters];

    {
        const juce::ScopedLock lock (getProcessor().getCallbackLock());

        for (int i = 0; i < numParameters; ++i)
            values[i] = getProcessor().getParameter (i);
    }

    for (const auto& row : dialRows())
    {
        const float v = values[row.parameter];
        row.label->setText (row.text (v), juce::dontSendNotification);
        row.dial->setDialValue ((double) v);

        getProcessor().applyParameterToEngine (row.parameter, v, EngineSettings::Order::refresh);
    }

    onOffButton->setToggleState (switchShowsOn (values[mainOnOffParam]), juce::dontSendNotification);
}

void OmbrelaneAudioProcessorEditor::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    for (const auto& row : dialRows())
    {
        if (source == static_cast<juce::ChangeBroadcaster*> (row.dial))
        {
            const auto v = (float) row.dial->slider->getValue();
            const float reported = row.parameter == ratioParam ? ratioGesture (v) : dialGesture (row, v);

            // The editor is required to write the gesture's engine settings at once:
            // the refresh that the processor's change message brings writes them again
            // later, and never comes when the value was already stored.
            getProcessor().applyParameterToEngine (row.parameter, reported, EngineSettings::Order::gesture);
            return;
        }
    }

    updateParametersFromFilter();
}

float OmbrelaneAudioProcessorEditor::ratioGesture (float v)
{
    // Beyond its limits the Ratio dial reports a fixed value with a fixed text.
    const bool below = v < ratioLowest;
    const bool above = v > ratioHighest;
    const float reported = below ? ratioLowest : (above ? ratioReportedAbove : v);

    if (below || above)
        lab0->setText (below ? ValueTexts::ratioBelowRange : ValueTexts::ratioAboveRange, juce::dontSendNotification);

    getProcessor().setParameterNotifyingHost (ratioParam, reported);

    if (! (below || above))
        lab0->setText (ValueTexts::ratio (v), juce::dontSendNotification);

    return reported;
}

float OmbrelaneAudioProcessorEditor::dialGesture (const DialRow& row, float v)
{
    // The threshold text changes before the host hears of the change, the others after.
    const bool textFirst = row.parameter == thresholdParam;

    if (textFirst)
        row.label->setText (row.text (v), juce::dontSendNotification);

    getProcessor().setParameterNotifyingHost (row.parameter, v);

    if (! textFirst)
        row.label->setText (row.text (v), juce::dontSendNotification);

    return v;
}

void OmbrelaneAudioProcessorEditor::buttonClicked (juce::Button* button)
{
    if (button == onOffButton.get())
        getProcessor().setParameterNotifyingHost (mainOnOffParam, onOffButton->getToggleState() ? switchOnValue : switchOffValue);
}

void OmbrelaneAudioProcessorEditor::sliderValueChanged (juce::Slider*)
{
}
