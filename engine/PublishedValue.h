#pragma once

#include <atomic>

/** A value published for the meters.

    The audio thread writes it with publish() as its blocks go by (the
    input levels are also set to 0 by the host's preparation and release
    calls); the meters read it whole on the message thread, with read(),
    whenever they poll. Nothing orders the two: a reader may get the value
    of the block before, which serves a meter as well.
*/
template <typename T>
class PublishedValue
{
public:
    void publish (T newValue) noexcept   { value.store (newValue, std::memory_order_relaxed); }
    T read() const noexcept              { return value.load (std::memory_order_relaxed); }

private:
    std::atomic<T> value { T {} };
};
