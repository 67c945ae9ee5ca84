// The whole first calculation of a new user on the bundled data (2000 simulations for a
// 75-year-old, CpuCount = the processors), timed in interleaved rounds:
//   the plain transcription on one thread (its workers one after the other),
//   the engine on one thread and on all threads (the same CpuCount, so the same results),
//   the engine on all threads while the benchmark keeps some cores busy with threads of its own.
// Every run must give the same log and files. The counters are the medians of the rounds and
// their ratios; cpu_* is the CPU time of the process during the run.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

#include "support/NewUserCaseRun.h"
#include "support/ReferenceBackend.h"

namespace {

using morv::test::NewUserCaseResult;
using morv::test::NewUserCaseSetup;

bool SameOutputs(const NewUserCaseResult& a, const NewUserCaseResult& b) {
    return a.done && b.done && a.log == b.log && a.profileIni == b.profileIni && a.table == b.table &&
           a.archivedTable == b.archivedTable && a.ratios == b.ratios;
}

double ProcessCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    auto sec = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6; };
    return sec(u.ru_utime) + sec(u.ru_stime);
}

struct Timed {
    double wall = 0, cpu = 0;
    NewUserCaseResult result;
};

Timed Run(morv::SimulationBackend* backend, const NewUserCaseSetup& setup) {
    Timed t;
    const double cpu0 = ProcessCpuSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    t.result = morv::test::RunNewUserCase(backend, setup);
    t.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    t.cpu = ProcessCpuSeconds() - cpu0;
    return t;
}

// Threads that keep cores busy for as long as they live, as another program would.
class BusyThreads {
public:
    explicit BusyThreads(int n) {
        for (int i = 0; i < n; ++i)
            threads_.emplace_back([this] {
                volatile uint64_t x = 0;
                while (!stop_.load(std::memory_order_relaxed)) x = x + 1;
            });
    }
    ~BusyThreads() {
        stop_ = true;
        for (std::thread& t : threads_) t.join();
    }

private:
    std::atomic<bool> stop_{false};
    std::vector<std::thread> threads_;
};

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

int32_t Processors() {
    const unsigned n = std::thread::hardware_concurrency();
    return n > 0 ? static_cast<int32_t>(n) : 1;
}

// Rounds of the four runs; every run is checked against the first plain run.
void Compare(benchmark::State& state, NewUserCaseSetup setup, int rounds, int busy) {
    std::vector<double> plain, one, all, busyWall, cpuOne, cpuAll;
    for (auto _ : state) {
        NewUserCaseResult expected;
        for (int r = 0; r < rounds; ++r) {
            morv::test::ReferenceBackend reference;
            setup.engineThreads = 1;
            const Timed p = Run(&reference, setup);
            const Timed o = Run(nullptr, setup);
            setup.engineThreads = 0;
            const Timed a = Run(nullptr, setup);
            Timed b;
            {
                BusyThreads hold(busy);
                b = Run(nullptr, setup);
            }
            if (r == 0) expected = p.result;
            for (const Timed* t : std::initializer_list<const Timed*>{&p, &o, &a, &b})
                if (!SameOutputs(t->result, expected)) {
                    state.SkipWithError("the runs differ");
                    return;
                }
            plain.push_back(p.wall);
            one.push_back(o.wall);
            all.push_back(a.wall);
            busyWall.push_back(b.wall);
            cpuOne.push_back(o.cpu);
            cpuAll.push_back(a.cpu);
        }
    }
    const double p = Median(plain), o = Median(one), a = Median(all), b = Median(busyWall);
    const double co = Median(cpuOne), ca = Median(cpuAll);
    state.counters["plain_s"] = p;
    state.counters["one_s"] = o;
    state.counters["all_s"] = a;
    state.counters["busy_s"] = b;
    state.counters["cpu_one_s"] = co;
    state.counters["cpu_all_s"] = ca;
    state.counters["one_vs_plain"] = p / o;
    state.counters["all_vs_one"] = o / a;
    state.counters["cpu_all_vs_one"] = ca / co;
    state.counters["busy_vs_all"] = b / a;
    state.counters["all_vs_plain"] = p / a;
    state.counters["cpu_count"] = setup.cpuCount;
    state.counters["busy_threads"] = busy;
}

int EnvInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v != nullptr && *v != 0 ? std::atoi(v) : fallback;
}

// MORV_BENCH_ROUNDS (default 5) rounds, MORV_BENCH_BUSY (default 3) busy threads.
void BM_NewUserCase(benchmark::State& state) {
    NewUserCaseSetup setup;
    setup.numSim = 2000;
    setup.age = 75;
    setup.cpuCount = Processors();
    Compare(state, setup, EnvInt("MORV_BENCH_ROUNDS", 5), EnvInt("MORV_BENCH_BUSY", 3));
}

// The engine alone on Arg threads (0: all), for profiles and quick comparisons.
void BM_NewUserCaseEngine(benchmark::State& state) {
    NewUserCaseSetup setup;
    setup.numSim = 2000;
    setup.age = 75;
    setup.cpuCount = Processors();
    setup.engineThreads = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        const Timed t = Run(nullptr, setup);
        if (!t.result.done) state.SkipWithError("the case did not finish");
        state.counters["cpu_s"] = t.cpu;
    }
}

// The engine on all threads with waits that spin Arg microseconds before they sleep (0: sleep at
// once), interleaved rounds: whether the spin pays in wall time, and what it costs in CPU.
void BM_NewUserCaseSpin(benchmark::State& state) {
    NewUserCaseSetup setup;
    setup.numSim = 2000;
    setup.age = 75;
    setup.cpuCount = Processors();
    const int rounds = EnvInt("MORV_BENCH_ROUNDS", 5);
    const int32_t spins[] = {0, static_cast<int32_t>(state.range(0))};
    std::vector<double> wall[2], cpu[2];
    for (auto _ : state)
        for (int r = 0; r < rounds; ++r)
            for (int i = 0; i < 2; ++i) {
                setup.engineSpinMicros = spins[i];
                const Timed t = Run(nullptr, setup);
                wall[i].push_back(t.wall);
                cpu[i].push_back(t.cpu);
            }
    state.counters["sleep_s"] = Median(wall[0]);
    state.counters["sleep_cpu_s"] = Median(cpu[0]);
    state.counters["spin_s"] = Median(wall[1]);
    state.counters["spin_cpu_s"] = Median(cpu[1]);
}

// Interleaved rounds of two setups of the engine on all threads, every run checked to give the
// same outputs: the medians of each one's wall and CPU time.
void CompareTwo(benchmark::State& state, NewUserCaseSetup a, NewUserCaseSetup b, const char* nameA, const char* nameB) {
    const int rounds = EnvInt("MORV_BENCH_ROUNDS", 5);
    std::vector<double> wall[2], cpu[2];
    for (auto _ : state) {
        NewUserCaseResult first[2];
        for (int r = 0; r < rounds; ++r)
            for (int i = 0; i < 2; ++i) {
                const Timed t = Run(nullptr, i == 0 ? a : b);
                if (r == 0) first[i] = t.result;
                if (!t.result.done || !SameOutputs(t.result, first[i])) {
                    state.SkipWithError("the runs differ");
                    return;
                }
                wall[i].push_back(t.wall);
                cpu[i].push_back(t.cpu);
            }
    }
    state.counters[std::string(nameA) + "_s"] = Median(wall[0]);
    state.counters[std::string(nameA) + "_cpu_s"] = Median(cpu[0]);
    state.counters[std::string(nameB) + "_s"] = Median(wall[1]);
    state.counters[std::string(nameB) + "_cpu_s"] = Median(cpu[1]);
}

// The pool's threads asleep after their spin between the batches of a search, or awake
// through it: the wall time it saves and the CPU time it costs.
void BM_NewUserCaseAwake(benchmark::State& state) {
    NewUserCaseSetup setup;
    setup.numSim = 2000;
    setup.age = 75;
    setup.cpuCount = Processors();
    NewUserCaseSetup asleep = setup;
    asleep.engineStayAwake = false;
    CompareTwo(state, asleep, setup, "sleeping", "awake");
}

// The same case with 1000 and with 2000 simulations on all threads: twice the batches of half
// the paths, the same simulated days.
void BM_NewUserCaseSims(benchmark::State& state) {
    NewUserCaseSetup setup;
    setup.numSim = 1000;
    setup.age = 75;
    setup.cpuCount = Processors();
    NewUserCaseSetup more = setup;
    more.numSim = 2000;
    CompareTwo(state, setup, more, "sims1000", "sims2000");
}

// The same comparison, small enough for the test run.
void BM_NewUserCaseSmoke(benchmark::State& state) {
    NewUserCaseSetup setup;
    setup.numSim = 1000;
    setup.age = 83;
    setup.cpuCount = 2;
    Compare(state, setup, 1, 1);
}

}  // namespace

BENCHMARK(BM_NewUserCase)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_NewUserCaseEngine)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_NewUserCaseSpin)->Arg(25)->Arg(200)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_NewUserCaseAwake)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_NewUserCaseSims)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_NewUserCaseSmoke)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
