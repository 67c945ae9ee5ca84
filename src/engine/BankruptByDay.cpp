// The single-stream simulation of the daily-risk procedures: path p draws from the local seed
// (the tick count) advanced by p x Days, and the wipe-out draws come one per walked day from the
// process-wide generator, path after path.
#include <algorithm>

#include "engine/BatchData.h"
#include "engine/EngineState.h"
#include "engine/EngineRuns.h"
#include "engine/PathWalker.h"
#include "engine/Simulation.h"
#include "engine/SplitBankruptByDay.h"
#include "model/RunControl.h"

namespace morv {

namespace {

template <bool Window, bool FixedShares, bool Wipe>
bool WalkInOrder(const RunControl& run, EngineState& engine, const BatchData& b, uint32_t seed, int32_t n,
                 TArrayInt& bankruptByDay) {
    uint32_t wipe = engine.RandSeed;
    for (int32_t k = 0; k < n; ++k) {
        if (run.AppClosing.load(std::memory_order_relaxed)) return false;
        const PathOutcome o = WalkPath<Window, FixedShares, Wipe>(b, seed, wipe);
        if (o.BankruptDay > 0) ++bankruptByDay[o.BankruptDay];
        seed = b.DaysJump.Apply(seed);
        engine.RandSeed = wipe;
        run.Work().Add(b.Days);
    }
    return true;
}

}  // namespace

std::optional<TArrayInt> FastEngine::SimulateBankruptByDay(const EngineContext& ctx, const PathPlan& plan,
                                                         const SharesUnderTest& shares, int32_t n) {
    const RunControl& run = ctx.Run;
    const uint32_t seed = run.TickCount();
    TArrayInt bankruptByDay(static_cast<std::size_t>(std::max(plan.Days, 0)) + 1, 0);
    if (n <= 0) return bankruptByDay;
    if (FindEmptySeries(ctx.Market, shares.FixedGroup, plan.Days)) return std::nullopt;
    const BatchData b = PrepareBatch(ctx.Market, ctx.Engine, plan, shares, false);
    const bool done = SplitBankruptByDayPays(b) ? SplitBankruptByDay(run, ctx.Engine, b, seed, n, bankruptByDay)
                                                : WithWalkMode(b, [&]<bool W, bool F, bool X>() {
                                                      return WalkInOrder<W, F, X>(run, ctx.Engine, b, seed, n,
                                                                                  bankruptByDay);
                                                  });
    if (!done) return std::nullopt;
    return bankruptByDay;
}

}  // namespace morv
