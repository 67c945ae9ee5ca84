#pragma once
// Running the workers of a batch on the session's pool of threads.
#include <cstdint>

#include "engine/WorkerPool.h"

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

}  // namespace morv
