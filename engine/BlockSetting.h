#pragma once

#include <atomic>

/** An engine setting that host threads and the editor write, whole, at any
    time, and that the audio callback reads once at the start of each block:
    a block runs with the value in force when it starts, and a change made
    during a block applies from the next one.
*/
template <typename T>
class BlockSetting
{
public:
    void set (T newValue) noexcept   { value.store (newValue, std::memory_order_relaxed); }
    T read() const noexcept          { return value.load (std::memory_order_relaxed); }

private:
    std::atomic<T> value { T {} };
};
