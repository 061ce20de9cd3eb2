#include "OmbrelaneAudioProcessorEditor.h"

#include "ArialFont.h"
#include "OmbrelaneResources.h"
#include "ValueTexts.h"

namespace
{
    constexpr int labelModeKeepText = 25;
    constexpr int labelTextColourId = juce::Label::textColourId;
    constexpr int centred = juce::Justification::centred;
    constexpr int meterFrameHeight = 83;
    constexpr int glowFrameHeight = 572;

    const juce::Colour bigDialText (0xff183343);
    const juce::Colour smallDialText (0xff0b1b25);

    /** Where every child of the window lies: resized() places them all from here. */
    namespace layout
    {
        struct Box
        {
            int x, y, width, height;

            juce::Rectangle<int> rectangle() const { return { x, y, width, height }; }
        };

        /** A dial's knob is a frameSize square at its top-left corner (the Attack and
            Release dials are narrower and cut it); labelX and labelY place the dial's
            own label, which the window hides. */
        struct DialPlace
        {
            Box box;
            int frameSize;
            int labelX;
            int labelY;
        };

        constexpr int windowWidth = 720;
        constexpr int windowHeight = 582;

        // The content scales that hosts pass on from screens; the window measures
        // its own size times the scale.
        constexpr float smallestContentScale = 0.5f;
        constexpr float largestContentScale = 4.0f;

        constexpr DialPlace dials[] = {     // parameters 0 to 4
            { { 101, 312, 142, 142 }, 142, 30, -20 },
            { { 288, 312, 142, 142 }, 142, 17, -41 },
            { { 480, 312, 142, 142 }, 142, 17, -41 },
            { { 269, 118,  79, 189 }, 189, 17, -41 },
            { { 363, 118,  79, 189 }, 189, 17, -41 },
        };

        constexpr Box valueLabels[] = {     // parameters 0 to 4
            { 151, 454, 40, 24 },
            { 336, 454, 40, 24 },
            { 527, 454, 40, 24 },
            { 264, 307, 40, 24 },
            { 408, 307, 40, 24 },
        };

        // Each side's gain-reduction meter lies exactly over its level meter.
        constexpr Box leftMeters { 99, 159, 135, 83 };
        constexpr Box rightMeters { 484, 159, 135, 83 };

        constexpr Box onOffSwitch { 340, 58, 43, 43 };
        constexpr Box leftGlow { 5, 5, 48, 572 };
        constexpr Box rightGlow { 667, 5, 48, 572 };
    }

    juce::Image loadPicture (const char* data, int size)
    {
        return juce::ImageCache::getFromMemory (data, size);
    }

    // Ratio gestures are limited to 0.2 .. 0.78; beyond, the limit values are reported.
    constexpr float ratioLowest = 0.2f;
    constexpr float ratioHighest = 0.78f;
    constexpr float ratioReportedAbove = 0.7806f;

    /** The switch shows what the audio callback does: it processes only above 0.5. */
    bool switchShowsOn (float mainOnOffValue)
    {
        return mainOnOffValue > 0.5f;
    }
}

OmbrelaneAudioProcessorEditor::OmbrelaneAudioProcessorEditor (OmbrelaneAudioProcessor* ownerFilter)
    : juce::AudioProcessorEditor (ownerFilter)
{
    using namespace ombrelaneresource;

    background = loadPicture (back, backSize);

    const auto dialLabelFont = ArialFont::withHeight (12.0f);

    dial0 = makeDial (ratioParam,      rotdial,  rotdialSize,  dialLabelFont);
    dial1 = makeDial (thresholdParam,  rotdial,  rotdialSize,  dialLabelFont);
    dial2 = makeDial (makeUpGainParam, rotdial,  rotdialSize,  dialLabelFont);
    dial3 = makeDial (attackParam,     vertdial, vertdialSize, dialLabelFont);
    dial4 = makeDial (releaseParam,    vertdial, vertdialSize, dialLabelFont);

    lab0 = makeValueLabel ("1.00", bigDialText);
    lab1 = makeValueLabel ("0", bigDialText);
    lab2 = makeValueLabel ("0.0", bigDialText);
    lab3 = makeValueLabel ("27", smallDialText);
    lab4 = makeValueLabel ("27", smallDialText);

    meterLevelL = makeMeter (uvmain, uvmainSize, 0);
    meterGrL    = makeMeter (uvred,  uvredSize,  1);
    meterLevelR = makeMeter (uvmain, uvmainSize, 2);
    meterGrR    = makeMeter (uvred,  uvredSize,  3);

    makeOnOffButton();

    glowLeft  = makeGlow (ombrelaneglow::glowleft,  ombrelaneglow::glowleftSize);
    glowRight = makeGlow (ombrelaneglow::glowright, ombrelaneglow::glowrightSize);

    ownerFilter->addChangeListener (this);
    setSize (layout::windowWidth, layout::windowHeight);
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
    const auto& place = layout::dials[parameter];
    auto dial = std::make_unique<rotaryDial> (loadPicture (strip, stripSize), place.frameSize,
                                              place.labelX, place.labelY, labelModeKeepText);
    addAndMakeVisible (*dial, -1);
    dial->setDialValue ((double) getProcessor().getParameter (parameter));
    dial->addChangeListener (this);
    dial->label->setFont (labelFont);
    dial->slider->setDefaultValue ((double) factoryValues[parameter]);
    dial->label->setVisible (false); // the editor shows the values in labels of its own
    return dial;
}

std::unique_ptr<juce::Label> OmbrelaneAudioProcessorEditor::makeValueLabel (const juce::String& initialText,
                                                                             juce::Colour textColour)
{
    auto label = std::make_unique<juce::Label> ("new label", initialText);
    addAndMakeVisible (*label, -1);
    label->setFont (ArialFont::withHeight (15.7f));
    label->setJustificationType (juce::Justification (centred));
    label->setEditable (false, false, false);
    label->setColour (labelTextColourId, textColour);
    return label;
}

std::unique_ptr<imageAnimator> OmbrelaneAudioProcessorEditor::makeMeter (const char* strip, int stripSize, int source)
{
    auto meter = std::make_unique<imageAnimator> (loadPicture (strip, stripSize), &getProcessor(), meterFrameHeight, source);
    addAndMakeVisible (*meter, -1);
    return meter;
}

std::unique_ptr<imageAnimator2> OmbrelaneAudioProcessorEditor::makeGlow (const char* strip, int stripSize)
{
    auto glow = std::make_unique<imageAnimator2> (loadPicture (strip, stripSize), glowFrameHeight);
    addAndMakeVisible (*glow, -1);
    return glow;
}

void OmbrelaneAudioProcessorEditor::makeOnOffButton()
{
    using namespace ombrelaneresource;
    const juce::Colour noOverlay (0x00000000);

    onOffButton = std::make_unique<juce::ImageButton> ("new button");
    addAndMakeVisible (*onOffButton, -1);
    onOffButton->addListener (this);
    onOffButton->setImages (false, true, true,
                            loadPicture (off, offSize), 1.0f, noOverlay,
                            loadPicture (off, offSize), 1.0f, noOverlay,
                            loadPicture (on, onSize), 1.0f, noOverlay,
                            0.0f);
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
    if (getWidth() != layout::windowWidth || getHeight() != layout::windowHeight)
    {
        setSize (layout::windowWidth, layout::windowHeight);
        return;
    }

    for (const auto& row : dialRows())
    {
        row.dial->setBounds (layout::dials[row.parameter].box.rectangle());
        row.label->setBounds (layout::valueLabels[row.parameter].rectangle());
    }

    meterLevelL->setBounds (layout::leftMeters.rectangle());
    meterGrL->setBounds (layout::leftMeters.rectangle());
    meterLevelR->setBounds (layout::rightMeters.rectangle());
    meterGrR->setBounds (layout::rightMeters.rectangle());
    onOffButton->setBounds (layout::onOffSwitch.rectangle());
    glowLeft->setBounds (layout::leftGlow.rectangle());
    glowRight->setBounds (layout::rightGlow.rectangle());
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
    if (newScale >= layout::smallestContentScale && newScale <= layout::largestContentScale)
        juce::AudioProcessorEditor::setScaleFactor (newScale);
}

//==============================================================================
std::array<OmbrelaneAudioProcessorEditor::DialRow, 5> OmbrelaneAudioProcessorEditor::dialRows() const
{
    return { { { dial0.get(), lab0.get(), ratioParam,      ValueTexts::ratio },
               { dial1.get(), lab1.get(), thresholdParam,  ValueTexts::threshold },
               { dial2.get(), lab2.get(), makeUpGainParam, ValueTexts::makeUpGain },
               { dial3.get(), lab3.get(), attackParam,     ValueTexts::attack },
               { dial4.get(), lab4.get(), releaseParam,    ValueTexts::release } } };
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
        row.dial->setDialValue ((double) v);

        engine.applyParameterToEngine (row.parameter, v, EngineSettings::Order::refresh);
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
    // Beyond its limits the Ratio dial reports the limit value with a fixed text.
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
        getProcessor().setParameterNotifyingHost (mainOnOffParam, onOffButton->getToggleState() ? 1.0f : 0.0f);
}

void OmbrelaneAudioProcessorEditor::sliderValueChanged (juce::Slider*)
{
}
