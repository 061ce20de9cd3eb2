/*
 * A 32-bit xorshift generator (shifts 13, 17, 5). The seed is forced odd because a zero state
 * would stay zero forever; unit() maps the top 24 bits to [0, 1).
 */
#pragma once

#include <cstdint>

/** Small deterministic generator, one per thread. */
struct StressRandom
{
    explicit StressRandom (std::uint32_t seed) : state (seed | 1u) {}

    std::uint32_t next() noexcept
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }

    int below (int n) noexcept               { return (int) (next() % (std::uint32_t) n); }
    float unit() noexcept                    { return (float) (next() >> 8) / 16777216.0f; }

    std::uint32_t state;
};
