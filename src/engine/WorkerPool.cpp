#include "engine/WorkerPool.h"

#include <algorithm>

#include "engine/Workers.h"
#include "model/Session.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace morv {

namespace {

// Batches follow each other within microseconds: spin a little before sleeping, since a
// sleeping thread takes far longer to wake than a short spin costs.
template <class T>
void WaitWhileEqual(const std::atomic<T>& a, T value) {
    for (int spins = 0; spins < 30000; ++spins) {
        if (a.load(std::memory_order_acquire) != value) return;
#if defined(__SSE2__)
        _mm_pause();
#endif
    }
    while (a.load(std::memory_order_acquire) == value) a.wait(value, std::memory_order_acquire);
}

}  // namespace

WorkerPool::WorkerPool(int32_t workers) {
    for (int32_t k = 1; k < workers; ++k) threads_.emplace_back([this, k] { Loop(k); });
}

WorkerPool::~WorkerPool() {
    stop_.store(true, std::memory_order_release);
    generation_.fetch_add(1, std::memory_order_acq_rel);
    generation_.notify_all();
    for (std::thread& t : threads_) t.join();
}

void WorkerPool::RunErased(int32_t n, Call call, void* body) {
    // Every thread of the pool answers each run, also those without work in it: then no thread
    // can still be reading the job when the next run writes it.
    const bool helpers = n > 1;
    if (helpers) {
        call_ = call;
        body_ = body;
        n_ = n;
        remaining_.store(static_cast<int32_t>(threads_.size()), std::memory_order_relaxed);
        generation_.fetch_add(1, std::memory_order_acq_rel);
        generation_.notify_all();
    }
    if (n > 0) call(body, 0);
    if (helpers) {
        for (int32_t left = remaining_.load(std::memory_order_acquire); left != 0;
             left = remaining_.load(std::memory_order_acquire))
            WaitWhileEqual(remaining_, left);
    }
}

WorkerPool& PoolFor(const Session& s, int32_t n) {
    if (!s.EngineWorkers || s.EngineWorkers->Capacity() < n)
        s.EngineWorkers = std::make_shared<WorkerPool>(std::max(n, s.CpuCount));
    return *s.EngineWorkers;
}

void WorkerPool::Loop(int32_t index) {
    uint32_t seen = 0;
    for (;;) {
        WaitWhileEqual(generation_, seen);
        seen = generation_.load(std::memory_order_acquire);
        if (stop_.load(std::memory_order_acquire)) return;
        if (index < n_) call_(body_, index);
        if (remaining_.fetch_sub(1, std::memory_order_acq_rel) == 1) remaining_.notify_one();
    }
}

}  // namespace morv
