#pragma once
// The walks the engine can take (vector instructions or none), for tests that must hold on all.
// A walk the processor cannot run is skipped, and says so.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>

#include "engine/EngineState.h"
#include "engine/SimdLevel.h"

namespace morv::test {

struct EngineSetup {
    const char* name;
    SimdLevel simd;
    int32_t threads;  // EngineThreads: never the case's number of workers, so units move between threads
};

inline void PrintTo(const EngineSetup& e, std::ostream* os) { *os << e.name; }

inline const EngineSetup kEngineSetups[] = {
    {"Plain", SimdLevel::Plain, 1},
    {"Avx2", SimdLevel::Avx2, 2},
    {"Avx512", SimdLevel::Avx512, 5},
};

inline void SkipUnlessSupported(const EngineSetup& e) {
    if (SupportedSimd() < e.simd) GTEST_SKIP() << "this processor has no " << e.name;
}

inline void ApplyEngineSetup(EngineState& engine, const EngineSetup& e) {
    engine.EngineSimd = static_cast<int32_t>(e.simd);
    engine.EngineThreads = e.threads;
}

}  // namespace morv::test
