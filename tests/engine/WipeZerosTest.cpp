// The zero draws found by jumping along the stream against drawing one number after the other.
#include <gtest/gtest.h>

#include <vector>

#include "engine/Random.h"
#include "engine/WipeZeros.h"

namespace morv {
namespace {

// Compares FindWipeZeros and FindWipeZerosParallel with a plain reference that makes each draw in
// turn and lists the positions of zeros in [from, to). The reference must draw before it tests j
// >= from: earlier draws are not recorded, but they still move the seed on, and skipping them
// would shift every later position.
std::vector<int64_t> DrawByDraw(uint32_t seed, uint32_t n, int64_t from, int64_t to) {
    std::vector<int64_t> zeros;
    for (int64_t j = 0; j < to; ++j)
        if (RandomBelow(seed, n) == 0 && j >= from) zeros.push_back(j);
    return zeros;
}

TEST(WipeZeros, EqualDrawByDrawOverEveryKindOfRange) {
    struct Case { uint32_t seed, n; int64_t from, to; };
    // The first range is empty and {9, 7, 5, 6} holds draw 5 alone. Among the later ones, [1, 128)
    // is one draw short of two runs of 64 and [64, 129) one draw longer than a single run.
    const Case cases[] = {
        {1, 7, 0, 0},          {1, 7, 0, 1},        {1, 7, 0, 3},       {9, 7, 5, 6},
        {9, 13, 3, 1001},      {77, 2, 0, 37},      {77, 1, 0, 23},     {77, 0, 4, 19},
        {123456, 50000, 0, 300001}, {0xFFFFFFFFu, 300, 17, 20002}, {5, 0xFFFFFFFFu, 0, 5000},
        // Ranges of whole and broken runs of 64 chains, zeros in most of them.
        {31, 3, 0, 64},        {31, 3, 1, 128},     {31, 3, 63, 200},   {2, 2, 64, 129},
        {0xDEADBEEFu, 61, 7, 100003}, {4, 65536, 1000, 2000001},
    };
    WorkerPool pools[] = {WorkerPool(1), WorkerPool(3), WorkerPool(8)};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.seed << " " << c.n << " [" << c.from << ", " << c.to << ")");
        const std::vector<int64_t> expected = DrawByDraw(c.seed, c.n, c.from, c.to);
        for (SimdLevel simd : {SimdLevel::Plain, SimdLevel::Avx2, SimdLevel::Avx512}) {
            // Instructions the processor lacks would end the test with an illegal instruction, so
            // wider levels are passed over.
            if (simd > SupportedSimd()) continue;
            std::vector<int64_t> found;
            FindWipeZeros(c.seed, c.n, c.from, c.to, found, simd);
            EXPECT_EQ(found, expected) << "simd " << static_cast<int>(simd);
        }
        std::vector<int64_t> found;
        FindWipeZeros(c.seed, c.n, c.from, c.to, found);
        EXPECT_EQ(found, expected);
        // The parallel search takes no start and covers draws from 0, so only such cases can be
        // compared.
        if (c.from == 0) {
            for (WorkerPool& pool : pools)
                EXPECT_EQ(FindWipeZerosParallel(pool, c.seed, c.n, c.to), found) << pool.Threads();
        }
    }
}

TEST(WipeZeros, ParallelSplitKeepsOrderOverLongStreams) {
    // Long enough that every thread takes parts of its own.
    WorkerPool pool(7);
    const std::vector<int64_t> all = FindWipeZerosParallel(pool, 4242, 997, 2000003);
    EXPECT_EQ(all, DrawByDraw(4242, 997, 0, 2000003));
    // About 2000003 / 997, or 2006, zeros are expected; the floor of 1000 keeps two nearly empty
    // lists from passing as equal.
    EXPECT_GT(all.size(), 1000u);
}

}  // namespace
}  // namespace morv
