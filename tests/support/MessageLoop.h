#pragma once

#include <juce_events/juce_events.h>

#if JUCE_LINUX || JUCE_BSD
namespace juce
{
    // JUCE's own message-loop step (juce_events, Linux): runs the event loop's
    // callbacks that are ready (the message queue's delivers the messages
    // pending), or returns false at once when none is ready. A host's idle
    // call runs it until it returns false.
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}
#endif
