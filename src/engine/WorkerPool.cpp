#include "engine/WorkerPool.h"

#include <algorithm>
#include <chrono>
#include <memory>

#include "engine/EngineState.h"
#include "engine/Workers.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace morv {

namespace {

constexpr int CountBits = 20;
constexpr uint64_t CountMask = (uint64_t{1} << CountBits) - 1;

// After a short first spin the thread yields between looks, so a thread that shares its core
// (another program's, or one of ours still working) runs instead.
constexpr auto YieldAfter = std::chrono::microseconds(3);

inline void Pause() {
#if defined(__SSE2__)
    _mm_pause();
#endif
}

// Spins until pred() holds or the spin time is used up; whether it holds.
template <class Pred>
bool SpinUntil(std::chrono::microseconds spinFor, Pred pred) {
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        for (int i = 0; i < 32; ++i) {
            if (pred()) return true;
            Pause();
        }
        const auto spent = std::chrono::steady_clock::now() - start;
        if (spent >= spinFor) return pred();
        if (spent >= YieldAfter) std::this_thread::yield();
    }
}

// How long an awake thread spins between two looks at whether it may sleep now.
constexpr int32_t AwakeLookMicros = 500;

}  // namespace

// The spin, then while the pool is kept awake the awake window, looking now and then whether it
// still is; whether pred() came to hold, else the caller sleeps.
template <class Pred>
bool WorkerPool::WaitBeforeSleep(Pred pred) const {
    if (SpinUntil(std::chrono::microseconds(spinMicros_), pred)) return true;
    const int32_t look = std::min(AwakeLookMicros, awakeMicros_);
    for (int32_t spent = 0; spent < awakeMicros_ && Awake(); spent += look)
        if (SpinUntil(std::chrono::microseconds(look), pred)) return true;
    return false;
}

WorkerPool::WorkerPool(int32_t threads, int32_t spinMicros, int32_t awakeMicros)
    : spinMicros_(spinMicros), awakeMicros_(awakeMicros) {
    for (int32_t k = 1; k < threads; ++k) threads_.emplace_back([this] { Loop(); });
}

WorkerPool::~WorkerPool() {
    stop_.store(true, std::memory_order_seq_cst);
    generation_.fetch_add(1, std::memory_order_seq_cst);
    generation_.notify_all();
    for (std::thread& t : threads_) t.join();
}

bool WorkerPool::RunOne() {
    const uint64_t t = ticket_.fetch_add(1, std::memory_order_acq_rel);
    const auto n = static_cast<int32_t>((t >> CountBits) & CountMask);
    const auto k = static_cast<int32_t>(t & CountMask);
    if (k >= n) return false;
    // The run cannot end before this unit returns, so its job stays in place until then.
    call_(body_, k);
    if (finished_.fetch_add(1, std::memory_order_seq_cst) + 1 == static_cast<uint32_t>(n) &&
        callerAsleep_.load(std::memory_order_seq_cst))
        finished_.notify_one();
    return true;
}

int32_t WorkerPool::TakeUnits() {
    int32_t ran = 0;
    while (RunOne()) ++ran;
    return ran;
}

void WorkerPool::RunErased(int32_t n, Call call, void* body, Call besideCall, void* beside) {
    if (besideCall == nullptr && (threads_.empty() || n <= 1)) {
        for (int32_t k = 0; k < n; ++k) call(body, k);
        return;
    }
    call_ = call;
    body_ = body;
    finished_.store(0, std::memory_order_relaxed);
    ticket_.store(static_cast<uint64_t>(n) << CountBits, std::memory_order_release);
    generation_.fetch_add(1, std::memory_order_seq_cst);
    if (sleepers_.load(std::memory_order_seq_cst) > 0) generation_.notify_all();
    if (besideCall != nullptr) besideCall(beside, 0);
    TakeUnits();
    const auto all = static_cast<uint32_t>(n);
    auto done = [&] { return finished_.load(std::memory_order_acquire) == all; };
    if (WaitBeforeSleep(done)) return;
    callerAsleep_.store(true, std::memory_order_seq_cst);
    for (uint32_t f = finished_.load(std::memory_order_seq_cst); f != all; f = finished_.load(std::memory_order_seq_cst))
        finished_.wait(f, std::memory_order_seq_cst);
    callerAsleep_.store(false, std::memory_order_relaxed);
}

WorkerPool& PoolFor(const EngineState& engine) {
    int32_t threads = engine.EngineThreads;
    if (threads <= 0) {
        const unsigned n = std::thread::hardware_concurrency();
        threads = n > 0 ? static_cast<int32_t>(n) : 1;
    }
    const int32_t spin = engine.EngineSpinMicros >= 0 ? engine.EngineSpinMicros : WorkerPool::DefaultSpinMicros;
    if (!engine.EngineWorkers || engine.EngineWorkers->Threads() != threads || engine.EngineWorkers->SpinMicros() != spin)
        engine.EngineWorkers = std::make_shared<WorkerPool>(threads, spin);
    return *engine.EngineWorkers;
}

PoolAwake::PoolAwake(const EngineState& engine) {
    if (engine.Backend != nullptr || !engine.EngineStayAwake) return;
    PoolFor(engine);
    if (engine.EngineWorkers->Threads() < 2) return;
    pool_ = engine.EngineWorkers;
    pool_->StayAwake();
}

PoolAwake::~PoolAwake() {
    if (pool_ != nullptr) pool_->MaySleep();
}

void WorkerPool::Loop() {
    uint32_t seen = 0;
    for (;;) {
        auto next = [&] { return generation_.load(std::memory_order_acquire) != seen; };
        if (!WaitBeforeSleep(next)) {
            sleepers_.fetch_add(1, std::memory_order_seq_cst);
            while (generation_.load(std::memory_order_seq_cst) == seen) generation_.wait(seen, std::memory_order_seq_cst);
            sleepers_.fetch_sub(1, std::memory_order_relaxed);
        }
        seen = generation_.load(std::memory_order_acquire);
        if (stop_.load(std::memory_order_acquire)) return;
        TakeUnits();
    }
}

}  // namespace morv
