#pragma once

#include <juce_events/juce_events.h>

/** Counts the change messages a broadcaster delivers. Delivery is asynchronous;
    count() first delivers whatever is pending, on the calling (message) thread. */
class ChangeCounter : private juce::ChangeListener
{
public:
    explicit ChangeCounter (juce::ChangeBroadcaster& b) : broadcaster (b) { broadcaster.addChangeListener (this); }
    ~ChangeCounter() override { broadcaster.removeChangeListener (this); }

    int count()
    {
        broadcaster.dispatchPendingMessages();
        return delivered;
    }

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++delivered; }

    juce::ChangeBroadcaster& broadcaster;
    int delivered = 0;
};
