#pragma once
// The random rule of every simulation: a 32-bit linear congruential generator.
#include <cstdint>

namespace morv {

inline constexpr uint32_t RandomMultiplier = 134775813u;

// Advances seed and returns a number in 0..n-1 (0 for n = 0).
inline uint32_t RandomBelow(uint32_t& seed, uint32_t n) {
    seed = seed * RandomMultiplier + 1u;
    return static_cast<uint32_t>((static_cast<uint64_t>(n) * seed) >> 32);
}

}  // namespace morv
