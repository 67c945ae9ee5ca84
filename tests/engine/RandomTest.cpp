#include <gtest/gtest.h>

#include <cstdint>

#include "engine/Random.h"

namespace morv {
namespace {

TEST(RandomBelow, KnownSequenceFromSeedZero) {
    const uint32_t values[] = {0, 31, 861, 202, 272};
    const uint32_t seeds[] = {1, 134775814u, 3698175007u, 870078620u, 1172187917u};
    uint32_t seed = 0;
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(RandomBelow(seed, 1000), values[k]);
        EXPECT_EQ(seed, seeds[k]);
    }
}

TEST(RandomBelow, EdgesOfTheRange) {
    struct Case { uint32_t seed, n, value, next; };
    const Case cases[] = {
        {0, 0, 0, 1},                              // an empty range gives 0 and still advances
        {0xFFFFFFFFu, 1, 0, 0xFFFFFFFFu * RandomMultiplier + 1u},
        {3, 0xFFFFFFFFu, 404327439u, 404327440u},  // high bits of (2^32 - 1) x 404327440
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seed);
        uint32_t seed = c.seed;
        EXPECT_EQ(RandomBelow(seed, c.n), c.value);
        EXPECT_EQ(seed, c.next);
    }
}

TEST(RandomJump, EqualsSingleSteps) {
    const uint64_t steps[] = {0, 1, 2, 3, 12, 13, 1000, 4093, 65536, 1000003};
    for (uint32_t start : {0u, 1u, 777u, 0xDEADBEEFu}) {
        for (uint64_t k : steps) {
            SCOPED_TRACE(testing::Message() << "start " << start << " k " << k);
            uint32_t seed = start;
            for (uint64_t i = 0; i < k; ++i) RandomBelow(seed, 10);
            EXPECT_EQ(AdvanceSeed(start, k), seed);
        }
    }
}

TEST(RandomJump, FullPeriodAndComposition) {
    // The generator has period 2^32: a jump by 2^32 is the identity, by 2^32 + 5 equals 5 steps.
    EXPECT_EQ(AdvanceSeed(123456u, uint64_t{1} << 32), 123456u);
    EXPECT_EQ(AdvanceSeed(123456u, (uint64_t{1} << 32) + 5), AdvanceSeed(123456u, 5));
    // Two jumps one after the other are the jump by the sum.
    const RandomJump a = RandomJumpBy(4000), b = RandomJumpBy(123457);
    EXPECT_EQ(a.Then(b).Apply(99u), RandomJumpBy(127457).Apply(99u));
    EXPECT_EQ(b.Apply(a.Apply(99u)), RandomJumpBy(127457).Apply(99u));
}

}  // namespace
}  // namespace morv
