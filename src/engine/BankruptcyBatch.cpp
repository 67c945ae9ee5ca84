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

TRatioEntry FastEngine::CalcBankruptcy(const EngineContext& ctx, const PathPlan& plan, const SharesUnderTest& shares,
                                       int32_t total, TRatioEntry tally) {
    const RunControl& run = ctx.Run;
    if (run.AppClosing.load() || total < 1 || FindEmptySeries(ctx.Market, shares.FixedGroup, plan.Days)) return tally;
    const int32_t n = std::min(std::max(ctx.Engine.CpuCount, 1), total);
    const int32_t per = total / n;
    const uint32_t seed0 = run.TickCount();
    const BatchData b = PrepareBatch(ctx.Market, ctx.Engine, plan, shares, true);
    std::vector<int32_t> bankrupt(static_cast<std::size_t>(n), 0);
    RunWorkers(ctx.Engine, n, [&](int32_t unit) {
        // The last worker, which has the most paths, is taken first.
        const int32_t k = unit == 0 ? n - 1 : unit - 1;
        if (run.AppClosing.load()) return;
        const int32_t count = k == n - 1 ? per + total % n : per;
        const uint32_t seed = seed0 + static_cast<uint32_t>(k);
        bankrupt[k] = WithWalkMode(b, [&]<bool W, bool F, bool X>() { return RunBankruptcySims<W, F, X>(run, b, seed, count); });
    });
    for (int32_t c : bankrupt) tally.BankrCount += c;
    tally.SimCount += total;
    tally.Probability = static_cast<double>(tally.BankrCount) / tally.SimCount;
    return tally;
}

}  // namespace morv
