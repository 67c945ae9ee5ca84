#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <filesystem>
#include <iterator>
#include <set>

#include "engine/EngineState.h"
#include "engine/WorkerPool.h"
#include "engine/Workers.h"

namespace morv {
namespace {

// Every unit of a run is done exactly once, in runs that follow each other at once, with fewer,
// as many and more units than the pool has threads.
TEST(WorkerPool, EachRunDoesEveryUnitOnce) {
    WorkerPool pool(4);
    ASSERT_EQ(pool.Threads(), 4);
    for (int round = 0; round < 3000; ++round) {
        const int32_t n = 1 + round % 11;
        std::vector<std::atomic<int>> done(11);
        auto body = [&](int32_t k) { done[k].fetch_add(1); };
        pool.Run(n, body);
        for (int32_t k = 0; k < 11; ++k) ASSERT_EQ(done[k].load(), k < n ? 1 : 0) << "round " << round << " k " << k;
    }
}

// A unit whose thread is held up does not hold the others back: the free threads take them.
// Unit 0 waits for all the other units; were units tied to threads, it would wait for ever.
TEST(WorkerPool, FreeThreadsTakeTheUnitsOfAHeldThread) {
    for (int32_t threads : {2, 3}) {
        WorkerPool pool(threads);
        constexpr int32_t n = 12;
        std::atomic<int32_t> others{0};
        std::atomic<bool> sawAll{false};
        auto body = [&](int32_t k) {
            if (k != 0) {
                others.fetch_add(1);
                return;
            }
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (others.load() < n - 1 && std::chrono::steady_clock::now() < until) std::this_thread::yield();
            sawAll = others.load() == n - 1;
        };
        pool.Run(n, body);
        EXPECT_TRUE(sawAll.load()) << threads << " threads";
    }
}

// Work beside a run reads the units' results as they come in, running units itself while it
// waits: with no other thread (one-thread pool) it runs them all, and it never waits for ever.
TEST(WorkerPool, WorkBesideARunReadsUnitsAsTheyFinish) {
    for (int32_t threads : {1, 3}) {
        WorkerPool pool(threads);
        constexpr int32_t n = 40;
        std::vector<std::atomic<int32_t>> value(n);
        auto body = [&](int32_t k) { value[k].store(k * k + 1, std::memory_order_release); };
        int64_t sum = 0;
        auto beside = [&] {
            for (int32_t k = 0; k < n; ++k) {
                while (value[k].load(std::memory_order_acquire) == 0)
                    if (!pool.RunOne()) std::this_thread::yield();
                sum += value[k].load();
            }
        };
        pool.RunBeside(n, body, beside);
        int64_t expected = 0;
        for (int32_t k = 0; k < n; ++k) expected += k * k + 1;
        EXPECT_EQ(sum, expected) << threads << " threads";
    }
}

// A run returns only after its slowest unit, so what the units write is complete.
TEST(WorkerPool, RunWaitsForTheSlowestUnit) {
    WorkerPool pool(4);
    std::vector<int> out(6, 0);
    auto body = [&](int32_t k) {
        if (k == 3) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        out[k] = k + 1;
    };
    pool.Run(6, body);
    EXPECT_EQ(out, (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

// Threads asleep after a long pause still wake for the next run; a pool of one thread runs
// everything on the caller; the pool ends cleanly.
TEST(WorkerPool, WakesAfterSleepingAndJoinsOnDestruction) {
    for (int32_t threads : {1, 3}) {
        auto pool = std::make_unique<WorkerPool>(threads);
        std::atomic<int> sum{0};
        auto body = [&](int32_t k) { sum += k + 1; };
        pool->Run(3, body);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        pool->Run(3, body);
        EXPECT_EQ(sum.load(), 12);
        pool.reset();
    }
}

bool WaitFor(const std::function<bool()>& pred, std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Between the batches of a search the threads stay awake, far longer than their spin, and go
// to sleep once the search ends (or pauses for long).
TEST(WorkerPool, StaysAwakeWhileAskedAndSleepsAfter) {
    WorkerPool pool(3, 10, 150000);
    auto body = [](int32_t) {};
    pool.Run(3, body);
    ASSERT_TRUE(WaitFor([&] { return pool.Sleeping() == 2; }, std::chrono::seconds(5)));
    pool.StayAwake();
    pool.StayAwake();  // nested, as a search inside a search
    pool.Run(3, body);
    ASSERT_TRUE(WaitFor([&] { return pool.Sleeping() == 0; }, std::chrono::seconds(5)));
    for (int k = 0; k < 10; ++k) {
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
        EXPECT_EQ(pool.Sleeping(), 0) << "pause " << k;
        pool.Run(3, body);
    }
    EXPECT_TRUE(WaitFor([&] { return pool.Sleeping() == 2; }, std::chrono::seconds(5))) << "a long pause in a search";
    pool.MaySleep();
    pool.Run(3, body);  // still kept awake once: the run wakes them for good
    ASSERT_TRUE(WaitFor([&] { return pool.Sleeping() == 0; }, std::chrono::seconds(5)));
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    EXPECT_EQ(pool.Sleeping(), 0);
    pool.MaySleep();
    EXPECT_TRUE(WaitFor([&] { return pool.Sleeping() == 2; }, std::chrono::seconds(5)));
}

int64_t ProcessThreads() {
    const std::filesystem::path tasks("/proc/self/task");
    if (!std::filesystem::exists(tasks)) return -1;
    return std::distance(std::filesystem::directory_iterator(tasks), std::filesystem::directory_iterator());
}

// The engine's threads are EngineThreads, whatever the workers: with one, every worker runs on
// the calling thread and the process gains no thread; the workers still number CpuCount.
TEST(WorkerPool, TheEngineRunsItsWorkersOnEngineThreadsOnly) {
    struct Case { int32_t threads, workers; };
    for (const Case c : {Case{1, 6}, Case{1, 15}, Case{3, 8}}) {
        SCOPED_TRACE(std::to_string(c.threads) + " threads, " + std::to_string(c.workers) + " workers");
        EngineState engine;
        engine.CpuCount = c.workers;
        engine.EngineThreads = c.threads;
        const int64_t before = ProcessThreads();
        std::mutex m;
        std::set<std::thread::id> ids;
        std::atomic<int32_t> units{0};
        int64_t during = 0;
        RunWorkers(engine, c.workers, [&](int32_t k) {
            if (k == 0) during = ProcessThreads();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            units.fetch_add(1);
            const std::lock_guard<std::mutex> lock(m);
            ids.insert(std::this_thread::get_id());
        });
        EXPECT_EQ(units.load(), c.workers);
        EXPECT_LE(static_cast<int32_t>(ids.size()), c.threads);
        if (c.threads == 1) {
            EXPECT_EQ(*ids.begin(), std::this_thread::get_id());
        }
        if (before >= 0) {
            EXPECT_EQ(during - before, c.threads - 1);
        }
    }
}

}  // namespace
}  // namespace morv
