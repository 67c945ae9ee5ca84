#pragma once
// Running the workers of a batch on the session's pool of threads.
#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "engine/WorkerPool.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace morv {

class Session;

// The session's pool, made (or made larger) on first use for n workers.
WorkerPool& PoolFor(const Session& s, int32_t n);

// Runs body(k) for k = 0..n-1, each on a thread of its own (the calling thread, which would
// only wait, takes worker 0), and returns when every one has finished.
template <class Body>
void RunWorkers(WorkerPool& pool, int32_t n, Body body) {
    pool.Run(n, body);
}
template <class Body>
void RunWorkers(const Session& s, int32_t n, Body body) {
    if (n <= 1) {
        if (n == 1) body(0);
        return;
    }
    RunWorkers(PoolFor(s, n), n, body);
}

// A barrier for workers that meet many times a second: the last to arrive runs `between`
// alone, then releases the others, who wait spinning (a sleeping wait costs more than a round).
template <class Between>
class SpinBarrier {
public:
    SpinBarrier(int32_t n, Between between) : n_(n), between_(between) {}

    void ArriveAndWait() {
        const uint32_t generation = generation_.load(std::memory_order_acquire);
        if (arrived_.fetch_add(1, std::memory_order_acq_rel) + 1 == n_) {
            between_();
            arrived_.store(0, std::memory_order_relaxed);
            generation_.store(generation + 1, std::memory_order_release);
            return;
        }
        for (int spins = 0; generation_.load(std::memory_order_acquire) == generation; ++spins) {
            if (spins < 4096) {
#if defined(__SSE2__)
                _mm_pause();
#endif
            } else {
                std::this_thread::yield();
            }
        }
    }

private:
    const int32_t n_;
    Between between_;
    std::atomic<int32_t> arrived_{0};
    std::atomic<uint32_t> generation_{0};
};

}  // namespace morv
