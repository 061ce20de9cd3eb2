#pragma once

#include <atomic>
#include <thread>

/** Keeps the program bank's names and values, the live values, the index of
    the current program and the engine settings derived from the live values
    in step, so that no program ever receives another's values or names and
    no saved state mixes two.

    Hosts take it on any of their threads, the audio thread included (the
    audio callback itself never does), so a holder only copies or exchanges
    words and string handles (a juce::String copy is a reference-count
    increment): no allocation, no release of a string, no system call and no
    change message while it is held. Waiting for it therefore takes a handful
    of instructions; a waiter whose holder has been preempted yields its time
    slice now and then instead of spinning on. */
class BankValuesLock
{
public:
    class Scope
    {
    public:
        explicit Scope (BankValuesLock& l) noexcept : lock (l)  { lock.enter(); }
        ~Scope() noexcept                                       { lock.exit(); }

        Scope (const Scope&) = delete;
        Scope& operator= (const Scope&) = delete;

    private:
        BankValuesLock& lock;
    };

private:
    static constexpr int spinsBetweenYields = 64;

    void enter() noexcept
    {
        while (held.exchange (true, std::memory_order_acquire))
            for (int spins = 1; held.load (std::memory_order_relaxed); ++spins)
                if (spins % spinsBetweenYields == 0)
                    std::this_thread::yield();
    }

    void exit() noexcept
    {
        held.store (false, std::memory_order_release);
    }

    std::atomic<bool> held { false };
};
