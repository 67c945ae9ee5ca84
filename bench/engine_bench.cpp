// Simulated days per second of the engine and of the plain transcription on the bundled price
// series, with wipe-outs on: bankruptcy batches on one thread near the risk limit (all shares
// 0.3, about 5 % bankrupt over 4000 days) and far above it (all 1.0, most paths bankrupt early),
// batches on 1, 2, 4, ... processors, and the single-stream run of the daily risk table on one
// and on all processors. items_per_second counts the days actually walked.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <thread>
#include <tuple>

#include "engine/EngineState.h"
#include "engine/RatioSearch.h"
#include "engine/Simulation.h"
#include "market/MarketData.h"
#include "market/PriceSeries.h"
#include "model/FrontEnd.h"
#include "model/Installation.h"
#include "model/RunControl.h"
#include "support/ReferenceBackend.h"

namespace {

constexpr int32_t Days = 4000;
constexpr double Expense = 1.0;

struct Load {
    double share;
    double capital;
};
constexpr Load NearLimit{0.3, 11000};
constexpr Load FarAbove{1.0, 4000};

int32_t Processors() {
    const unsigned n = std::thread::hardware_concurrency();
    return n > 0 ? static_cast<int32_t>(n) : 1;
}

morv::NullFrontEnd ui;

// What a simulation reads and writes; no profile folder, nothing is stored.
struct Parts {
    morv::RunControl Run{ui};
    morv::MarketData Market;
    morv::EngineState Engine;
    morv::GroupArray Ratios{};
    int32_t FixedGroup = -1;

    morv::EngineContext Ctx() { return {Run, Market, Engine}; }
};

// Paths with wipe-outs at the default chance.
morv::PathPlan Plan(int32_t days, double capital) { return {days, capital, Expense, true, 50000}; }

morv::TRatioEntry Batch(Parts& s, int32_t total, int32_t days, double capital, const morv::TRatioEntry& e) {
    const morv::SharesUnderTest shares{s.Ratios, s.FixedGroup, e.UPROPart, e.VOOPart};
    return morv::Runs(s.Ctx()).CalcBankruptcy(s.Ctx(), Plan(days, capital), shares, total, e);
}
morv::TArrayInt ByDay(Parts& s, int32_t days, int32_t n, double capital) {
    auto r = morv::Runs(s.Ctx()).SimulateBankruptByDay(s.Ctx(), Plan(days, capital), morv::AllGroups(s.Ratios), n);
    return r ? *r : morv::TArrayInt{};
}

std::unique_ptr<Parts> MakeParts(const Load& load, int32_t cpu) {
    static const auto prices = [] {
        const morv::Installation install(morv::DataFolders{MORV_INSTALL_DIR, MORV_INSTALL_DIR}, MORV_INSTALL_DIR);
        morv::MarketData market;
        morv::LoadAllPrices(install, ui, market);
        return std::make_pair(market.BasePrices, market.GroupPrices);
    }();
    auto s = std::make_unique<Parts>();
    s->Market.BasePrices = prices.first;
    s->Market.GroupPrices = prices.second;
    s->Run.TickSource = [] { return 20261220u; };
    s->Engine.RandSeed = 17;
    s->Engine.CpuCount = cpu;
    s->Engine.EngineThreads = cpu;  // as many threads as workers, so that the runs show the scaling
    s->Ratios.fill(load.share);
    return s;
}

// The days a batch walks, counted once with the plain transcription (the engine walks the same).
int64_t BatchDays(const Load& load, int32_t cpu, int32_t total) {
    static std::map<std::tuple<double, int32_t, int32_t>, int64_t> known;
    auto key = std::make_tuple(load.share, cpu, total);
    auto it = known.find(key);
    if (it != known.end()) return it->second;
    auto s = MakeParts(load, cpu);
    morv::test::ReferenceBackend ref;
    s->Engine.Backend = &ref;
    morv::TRatioEntry e{};
    e = Batch(*s, total, Days, load.capital, e);
    return known[key] = ref.DaysWalked;
}

void RunBatch(benchmark::State& state, const Load& load, bool reference, int32_t cpu, int32_t total) {
    const int64_t days = BatchDays(load, cpu, total);
    auto s = MakeParts(load, cpu);
    morv::test::ReferenceBackend ref;
    if (reference) s->Engine.Backend = &ref;
    double probability = 0;
    for (auto _ : state) {
        morv::TRatioEntry e{};
        e = Batch(*s, total, Days, load.capital, e);
        probability = e.Probability;
        benchmark::DoNotOptimize(e.BankrCount);
    }
    state.SetItemsProcessed(state.iterations() * days);
    state.counters["bankrupt"] = probability;
    state.counters["threads"] = cpu;
}

void BM_OneThreadReferenceNearLimit(benchmark::State& st) { RunBatch(st, NearLimit, true, 1, 300); }
void BM_OneThreadEngineNearLimit(benchmark::State& st) { RunBatch(st, NearLimit, false, 1, 300); }
void BM_OneThreadReferenceFarAbove(benchmark::State& st) { RunBatch(st, FarAbove, true, 1, 300); }
void BM_OneThreadEngineFarAbove(benchmark::State& st) { RunBatch(st, FarAbove, false, 1, 300); }
BENCHMARK(BM_OneThreadReferenceNearLimit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneThreadEngineNearLimit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneThreadReferenceFarAbove)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneThreadEngineFarAbove)->Unit(benchmark::kMillisecond);

// The per-group stage of the ratio search: days 13.. from one group at the ratio under test.
void RunFixedGroup(benchmark::State& state, bool reference) {
    auto s = MakeParts(NearLimit, 1);
    s->FixedGroup = 18;
    morv::test::ReferenceBackend ref;
    s->Engine.Backend = &ref;
    morv::TRatioEntry probe = morv::RatioTable[700];
    probe = Batch(*s, 300, Days, NearLimit.capital, probe);
    const int64_t days = ref.DaysWalked;
    if (!reference) s->Engine.Backend = nullptr;
    for (auto _ : state) {
        morv::TRatioEntry e = morv::RatioTable[700];
        e = Batch(*s, 300, Days, NearLimit.capital, e);
        state.counters["bankrupt"] = e.Probability;
    }
    state.SetItemsProcessed(state.iterations() * days);
}
void BM_OneThreadReferenceFixedGroup(benchmark::State& st) { RunFixedGroup(st, true); }
void BM_OneThreadEngineFixedGroup(benchmark::State& st) { RunFixedGroup(st, false); }
BENCHMARK(BM_OneThreadReferenceFixedGroup)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneThreadEngineFixedGroup)->Unit(benchmark::kMillisecond);

// A probe of the ratio search at the default NumSim: 5000 paths.
void BM_BatchThreads(benchmark::State& st) { RunBatch(st, NearLimit, false, static_cast<int32_t>(st.range(0)), 5000); }
BENCHMARK(BM_BatchThreads)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply([](benchmark::internal::Benchmark* b) {
    for (int n = 1; n < Processors(); n *= 2) b->Arg(n);
    b->Arg(Processors());
});

void RunByDay(benchmark::State& state, bool reference, int32_t cpu, int32_t n) {
    auto s = MakeParts(NearLimit, cpu);
    morv::test::ReferenceBackend ref;
    if (reference) s->Engine.Backend = &ref;
    int64_t days = 0;
    for (auto _ : state) {
        morv::TArrayInt byDay;
        byDay = ByDay(*s, Days, n, NearLimit.capital);
        days = 0;
        for (int32_t d = 1; d < static_cast<int32_t>(byDay.size()); ++d) days += int64_t{byDay[d]} * d;
        int64_t bankrupt = 0;
        for (int32_t c : byDay) bankrupt += c;
        days += (n - bankrupt) * Days;
        state.counters["bankrupt"] = static_cast<double>(bankrupt) / n;
    }
    state.SetItemsProcessed(state.iterations() * days);
    state.counters["threads"] = cpu;
}

void BM_ByDayReferenceOneThread(benchmark::State& st) { RunByDay(st, true, 1, 2000); }
void BM_ByDayEngine(benchmark::State& st) { RunByDay(st, false, static_cast<int32_t>(st.range(0)), 20000); }
BENCHMARK(BM_ByDayReferenceOneThread)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ByDayEngine)->Unit(benchmark::kMillisecond)->UseRealTime()->Arg(1)->Arg(Processors());

// Tiny runs for the test suite: they only show that the benchmarks still work.
void BM_EngineSmoke(benchmark::State& state) {
    auto s = MakeParts(NearLimit, 2);
    for (auto _ : state) {
        morv::TRatioEntry e{};
        e = Batch(*s, 8, 100, 1000, e);
        morv::TArrayInt byDay;
        byDay = ByDay(*s, 100, 8, 1000);
        benchmark::DoNotOptimize(e.BankrCount);
    }
}
BENCHMARK(BM_EngineSmoke);

}  // namespace
