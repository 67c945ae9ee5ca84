// The whole first calculation of a new user on the bundled data: the engine on all processors
// against the plain transcription on one thread (its workers run one after the other). Both must
// give the same log and files; the counters report both times and the speed-up.
#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

#include "support/NewUserCaseRun.h"
#include "support/ReferenceBackend.h"

namespace {

using morv::test::NewUserCaseResult;
using morv::test::NewUserCaseSetup;

bool SameOutputs(const NewUserCaseResult& a, const NewUserCaseResult& b) {
    return a.done && b.done && a.log == b.log && a.profileIni == b.profileIni && a.table == b.table &&
           a.archivedTable == b.archivedTable && a.ratios == b.ratios;
}

double Seconds(const std::chrono::steady_clock::time_point& from) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

void CompareEngines(benchmark::State& state, const NewUserCaseSetup& setup) {
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        const NewUserCaseResult fast = morv::test::RunNewUserCase(nullptr, setup);
        const double engine = Seconds(t0);
        morv::test::ReferenceBackend reference;
        t0 = std::chrono::steady_clock::now();
        const NewUserCaseResult plain = morv::test::RunNewUserCase(&reference, setup);
        const double plainSeconds = Seconds(t0);
        if (!SameOutputs(fast, plain)) {
            state.SkipWithError("the engine and the plain transcription differ");
            return;
        }
        state.counters["engine_s"] = engine;
        state.counters["reference_s"] = plainSeconds;
        state.counters["speedup"] = plainSeconds / engine;
        state.counters["threads"] = setup.cpuCount;
    }
}

int32_t Processors() {
    const unsigned n = std::thread::hardware_concurrency();
    return n > 0 ? static_cast<int32_t>(n) : 1;
}

// 2000 simulations for a 75-year-old.
void BM_NewUserCase(benchmark::State& state) {
    NewUserCaseSetup setup;
    setup.numSim = 2000;
    setup.age = 75;
    setup.cpuCount = Processors();
    CompareEngines(state, setup);
}

// The same comparison, small enough for the test run.
void BM_NewUserCaseSmoke(benchmark::State& state) {
    NewUserCaseSetup setup;
    setup.numSim = 1000;
    setup.age = 83;
    setup.cpuCount = 2;
    CompareEngines(state, setup);
}

}  // namespace

BENCHMARK(BM_NewUserCase)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_NewUserCaseSmoke)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
