#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Mouse events made up for a component that is not on screen. */
namespace syntheticmouse
{
    inline juce::MouseEvent event (juce::Component& target, juce::Point<float> position,
                                   juce::Point<float> downPosition, int clicks, bool dragged)
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position,
                                 juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                                 juce::MouseInputSource::defaultPressure,
                                 juce::MouseInputSource::defaultOrientation,
                                 juce::MouseInputSource::defaultRotation,
                                 juce::MouseInputSource::defaultTiltX,
                                 juce::MouseInputSource::defaultTiltY,
                                 &target, &target, now, downPosition, now, clicks, dragged);
    }

    inline void doubleClick (juce::Component& target)
    {
        const juce::Point<float> centre = target.getLocalBounds().getCentre().toFloat();
        target.mouseDoubleClick (event (target, centre, centre, 2, false));
    }

    /** Presses and releases the left button at the centre, leaving to the
        component what a click does (a juce::Button acts on the release). */
    inline void click (juce::Component& target)
    {
        const juce::Point<float> centre = target.getLocalBounds().getCentre().toFloat();
        target.mouseDown (event (target, centre, centre, 1, false));
        target.mouseUp (event (target, centre, centre, 1, false));
    }

    /** Presses at the centre, moves the mouse by dy pixels (negative is up) and lets go. */
    inline void dragVertically (juce::Component& target, float dy)
    {
        const juce::Point<float> centre = target.getLocalBounds().getCentre().toFloat();
        const juce::Point<float> end = centre.translated (0.0f, dy);
        target.mouseDown (event (target, centre, centre, 1, false));
        target.mouseDrag (event (target, end, centre, 1, true));
        target.mouseUp (event (target, end, centre, 1, true));
    }
}
