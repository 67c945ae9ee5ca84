#pragma once
// Threads kept for the whole run that take the units of work of each run as they come free. A
// search runs hundreds of short batches a second: starting threads per batch cost as much as the
// batch, and a unit tied to one thread would wait whenever that thread's core is busy elsewhere.
#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace morv {

class WorkerPool {
public:
    // `threads` threads take part in a run (at least 1): the caller of Run and threads - 1 others.
    // A wait spins up to spinMicros before it sleeps, and up to about awakeMicros while the
    // pool is kept awake.
    explicit WorkerPool(int32_t threads, int32_t spinMicros = DefaultSpinMicros,
                        int32_t awakeMicros = DefaultAwakeMicros);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    int32_t Threads() const { return static_cast<int32_t>(threads_.size()) + 1; }
    int32_t SpinMicros() const { return spinMicros_; }

    // About what waking a sleeping thread costs here: a wait that ends sooner is cheaper spun,
    // and one that lasts longer then costs at most twice what it had to. Batches of a search
    // follow each other after a few microseconds of work on the calling thread.
    static constexpr int32_t DefaultSpinMicros = 25;
    // About the wait of a thread between two batches of a search (for the slowest unit of one,
    // then the next): most waits end awake, and a thread that waits longer sleeps instead of
    // holding its core. A window of 5 ms costs about a tenth more CPU time, for no faster search.
    static constexpr int32_t DefaultAwakeMicros = 200;

    // Runs body(k) once for every k = 0..n-1, each on whichever thread takes it first (the caller
    // takes units too), and returns when all have finished. One Run at a time; bodies must not
    // throw. n must stay below MaxUnits.
    template <class Body>
    void Run(int32_t n, Body& body) {
        RunErased(n, [](void* b, int32_t k) { (*static_cast<Body*>(b))(k); }, &body, nullptr, nullptr);
    }

    // The same, but the calling thread first runs beside(), work that needs the results of units
    // as they come in; while it waits for one it may run units itself through RunOne().
    template <class Body, class Beside>
    void RunBeside(int32_t n, Body& body, Beside& beside) {
        RunErased(n, [](void* b, int32_t k) { (*static_cast<Body*>(b))(k); }, &body,
                  [](void* b, int32_t) { (*static_cast<Beside*>(b))(); }, &beside);
    }

    // Within beside(): takes and runs one unit of the run; false when none was left to take.
    bool RunOne();

    static constexpr int32_t MaxUnits = (1 << 19);

    // Between StayAwake() and the matching MaySleep() (they nest), a waiting thread does not
    // sleep: the batches of a search come every few hundred microseconds, less than a wake-up
    // and the wait for the slowest unit together. It yields while it waits (see awakeMicros).
    void StayAwake() { awake_.fetch_add(1, std::memory_order_relaxed); }
    void MaySleep() { awake_.fetch_sub(1, std::memory_order_relaxed); }
    bool Awake() const { return awake_.load(std::memory_order_relaxed) > 0; }
    // The threads asleep now, for reports of what the pool costs.
    int32_t Sleeping() const { return sleepers_.load(std::memory_order_relaxed); }

private:
    using Call = void (*)(void*, int32_t);
    void RunErased(int32_t n, Call call, void* body, Call besideCall, void* beside);
    void Loop();
    template <class Pred>
    bool WaitBeforeSleep(Pred pred) const;
    // Takes and runs units until none is left; how many it ran.
    int32_t TakeUnits();

    int32_t spinMicros_;
    int32_t awakeMicros_;
    std::vector<std::thread> threads_;
    // The run's unit count (high bits) and next unit to take (low 20 bits) in one word, so that a
    // thread that comes late takes a unit of the run it reads, or none.
    std::atomic<uint64_t> ticket_{0};
    std::atomic<uint32_t> generation_{0};  // what sleeping threads wait on
    std::atomic<uint32_t> finished_{0};    // units of the current run that have returned
    std::atomic<int32_t> sleepers_{0};
    std::atomic<int32_t> awake_{0};
    std::atomic<bool> callerAsleep_{false};
    std::atomic<bool> stop_{false};
    Call call_ = nullptr;
    void* body_ = nullptr;
};

}  // namespace morv
