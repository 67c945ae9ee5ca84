// The parallel bankruptcy batch: CpuCount workers, worker k seeded tick count + k, one
// generator per worker serving its path draws and then its wipe-out draws, path after path.
#include <algorithm>
#include <vector>

#include "engine/BatchData.h"
#include "engine/EngineState.h"
#include "engine/EngineRuns.h"
#include "engine/PathWalker.h"
#include "engine/Simulation.h"
#include "engine/WorkerStream.h"
#include "engine/Workers.h"
#include "model/RunControl.h"

namespace morv {

namespace {

// Returns the bankrupt paths among `count` paths walked from seed.
template <bool Window, bool FixedShares, bool Wipe>
int32_t RunBankruptcySims(const RunControl& run, const BatchData& b, uint32_t seed, int32_t count) {
    int32_t bankrupt = 0;
    WalkWorkerStream<Window, FixedShares, Wipe>(run, b, seed, count, [&](int32_t, const PathOutcome& o, MarkedCapitals) {
        bankrupt += o.BankruptDay > 0 ? 1 : 0;
    });
    return bankrupt;
}

}  // namespace

void EngineCalcBankruptcy(const RunControl& run, const MarketData& market, const ProfileState& profile,
                          const EngineState& engine, int32_t total, int32_t days, double capital,
                          double dailyExpences, TRatioEntry& entry) {
    if (run.AppClosing.load() || total < 1 || FindEmptySeries(market, engine.FixedGroup, days)) return;
    const int32_t n = std::min(std::max(engine.CpuCount, 1), total);
    const int32_t per = total / n;
    const uint32_t seed0 = run.TickCount();
    const BatchData b = PrepareBatch(market, profile, engine, days, capital, dailyExpences, &entry);
    std::vector<int32_t> bankrupt(static_cast<std::size_t>(n), 0);
    RunWorkers(engine, n, [&](int32_t k) {
        if (run.AppClosing.load()) return;
        const int32_t count = k == n - 1 ? per + total % n : per;
        const uint32_t seed = seed0 + static_cast<uint32_t>(k);
        bankrupt[k] = WithWalkMode(b, [&]<bool W, bool F, bool X>() { return RunBankruptcySims<W, F, X>(run, b, seed, count); });
    });
    for (int32_t c : bankrupt) entry.BankrCount += c;
    entry.SimCount += total;
    entry.Probability = static_cast<double>(entry.BankrCount) / entry.SimCount;
}

}  // namespace morv
