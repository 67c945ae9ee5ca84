#pragma once
// Running the workers of a batch on the engine's pool of threads.
#include <cstdint>
#include <memory>

#include "engine/WorkerPool.h"

namespace morv {

struct EngineState;

// The engine's pool, made on first use (and again when EngineThreads changes).
WorkerPool& PoolFor(const EngineState& engine);

// Runs body(k) for k = 0..n-1 as units taken by the pool's free threads (the calling thread
// takes some too) and returns when every one has finished.
template <class Body>
void RunWorkers(const EngineState& engine, int32_t n, Body body) {
    if (n <= 1) {
        if (n == 1) body(0);
        return;
    }
    PoolFor(engine).Run(n, body);
}

// Keeps the pool's threads awake for its lifetime (the batches of one search), when the fast
// engine runs them on more than one thread.
class PoolAwake {
public:
    explicit PoolAwake(const EngineState& engine);
    ~PoolAwake();
    PoolAwake(const PoolAwake&) = delete;
    PoolAwake& operator=(const PoolAwake&) = delete;

private:
    std::shared_ptr<WorkerPool> pool_;
};

}  // namespace morv
