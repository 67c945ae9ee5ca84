#pragma once
// What the simulation engine keeps between runs: the generator, how many workers a batch has and
// what runs them. What a run simulates comes with its request (RunRequest.h).
#include <cstdint>
#include <memory>

#include "model/Types.h"

namespace morv {

class SimulationBackend;
class WorkerPool;
struct WideFrame;

struct EngineState {
    // One worker per processor.
    EngineState();
    EngineState(const EngineState&) = delete;
    EngineState& operator=(const EngineState&) = delete;

    // The workers of a batch: they define its seeds and split, and so its results.
    int32_t CpuCount = 1;
    // The threads that run those workers, whichever is free taking the next: 0 for one per
    // processor. Results never depend on it.
    int32_t EngineThreads = 0;
    // How long a waiting thread of theirs spins before it sleeps, in microseconds; -1: the default.
    int32_t EngineSpinMicros = -1;
    // Whether those threads stay awake through a search, yielding between its batches, instead
    // of sleeping after their spin (CPU time for wall time). Results never depend on it.
    bool EngineStayAwake = true;
    // The widest vector instructions the walk may use: 0 none, 1 AVX2, 2 AVX-512, and -1 for the
    // widest the processor has (or the MORV_SIMD environment variable: plain, avx2, avx512).
    // Results never depend on it.
    int32_t EngineSimd = -1;
    // The process-wide generator (RandomBelow state), seeded once at start-up.
    uint32_t RandSeed = 0;
    // The simulation engine to use; null means the fast engine.
    SimulationBackend* Backend = nullptr;
    // The engine's worker threads, kept between batches; made by the engine on first use.
    mutable std::shared_ptr<WorkerPool> EngineWorkers;
    // The vector walk's tables of the last market's window batches, kept while its group series
    // keep their sizes; made by the engine on first use.
    mutable std::shared_ptr<const WideFrame> EngineWideFrame;
};

}  // namespace morv
