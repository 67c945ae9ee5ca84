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

// k steps of the generator folded into one affine map: seed -> Mul * seed + Add (mod 2^32).
struct RandomJump {
    uint32_t Mul = 1;
    uint32_t Add = 0;

    uint32_t Apply(uint32_t seed) const { return Mul * seed + Add; }
    // This jump followed by `then`.
    RandomJump Then(RandomJump then) const { return {then.Mul * Mul, then.Mul * Add + then.Add}; }
};

// The jump over k steps, built by squaring in O(log k).
inline RandomJump RandomJumpBy(uint64_t k) {
    RandomJump result;
    RandomJump power{RandomMultiplier, 1u};
    while (k != 0) {
        if (k & 1u) result = result.Then(power);
        power = power.Then(power);
        k >>= 1;
    }
    return result;
}

// The seed after k calls of RandomBelow.
inline uint32_t AdvanceSeed(uint32_t seed, uint64_t k) { return RandomJumpBy(k).Apply(seed); }

}  // namespace morv
