#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/WorkerPool.h"

namespace morv {
namespace {

// Every worker index of a run is done exactly once, on as many threads as workers, in runs
// that follow each other at once and with fewer workers than the pool holds.
TEST(WorkerPool, EachRunDoesEveryWorkerOnceOnItsOwnThread) {
    WorkerPool pool(6);
    ASSERT_EQ(pool.Capacity(), 6);
    for (int round = 0; round < 2000; ++round) {
        const int32_t n = 1 + round % 6;
        std::vector<std::atomic<int>> done(6);
        std::vector<std::thread::id> ids(6);
        auto body = [&](int32_t k) {
            done[k].fetch_add(1);
            ids[k] = std::this_thread::get_id();
        };
        pool.Run(n, body);
        for (int32_t k = 0; k < 6; ++k) ASSERT_EQ(done[k].load(), k < n ? 1 : 0) << "round " << round << " k " << k;
        EXPECT_EQ(ids[0], std::this_thread::get_id());
        for (int32_t a = 0; a < n; ++a)
            for (int32_t b = a + 1; b < n; ++b) ASSERT_NE(ids[a], ids[b]);
    }
}

// A run returns only after its slowest worker, so results written by workers are complete.
TEST(WorkerPool, RunWaitsForTheSlowestWorker) {
    WorkerPool pool(4);
    std::vector<int> out(4, 0);
    auto body = [&](int32_t k) {
        if (k == 3) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        out[k] = k + 1;
    };
    pool.Run(4, body);
    EXPECT_EQ(out, (std::vector<int>{1, 2, 3, 4}));
}

// Threads asleep after a long pause still wake for the next run, and the pool ends cleanly.
TEST(WorkerPool, WakesAfterSleepingAndJoinsOnDestruction) {
    auto pool = std::make_unique<WorkerPool>(3);
    std::atomic<int> sum{0};
    auto body = [&](int32_t k) { sum += k + 1; };
    pool->Run(3, body);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    pool->Run(3, body);
    EXPECT_EQ(sum.load(), 12);
    pool.reset();
}

}  // namespace
}  // namespace morv
