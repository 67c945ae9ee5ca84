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
    }
    return true;
}

}  // namespace

bool EngineSimulateBankruptByDay(const RunControl& run, const MarketData& market, const ProfileState& profile,
                                 EngineState& engine, int32_t days, int32_t n, double capital, double dailyExpences,
                                 TArrayInt& bankruptByDay) {
    const uint32_t seed = run.TickCount();
    bankruptByDay.assign(static_cast<std::size_t>(std::max(days, 0)) + 1, 0);
    if (n <= 0) return true;
    if (FindEmptySeries(market, engine.FixedGroup, days)) return false;
    const BatchData b = PrepareBatch(market, profile, engine, days, capital, dailyExpences, nullptr);
    if (SplitBankruptByDayPays(b)) return SplitBankruptByDay(run, engine, b, seed, n, bankruptByDay);
    return WithWalkMode(b, [&]<bool W, bool F, bool X>() {
        return WalkInOrder<W, F, X>(run, engine, b, seed, n, bankruptByDay);
    });
}

}  // namespace morv
