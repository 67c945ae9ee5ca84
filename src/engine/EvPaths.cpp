// The EV run's workers: CpuCount workers over consecutive ranges of path indexes, worker k seeded
// tick count + k, one generator per worker serving its path draws and then its wipe-out draws.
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

// Path `path`'s row of the year-end wealth, when the sample takes it.
void StoreYears(YearWealth& years, int32_t path, const PathOutcome& o, MarkedCapitals m) {
    if (path % years.Stride != 0) return;
    const std::size_t n = years.Ends.size();
    float* row = years.Wealth.data() + static_cast<std::size_t>(path / years.Stride) * n;
    for (std::size_t y = 0; y < n; ++y)
        row[y] = o.BankruptDay > 0 && o.BankruptDay <= years.Ends[y] ? 0.0f : m.At[y * m.Stride];
}

template <bool Window, bool FixedShares, bool Wipe>
void SimulateEvPaths(const RunControl& run, const BatchData& b, uint32_t seed, int32_t first, int32_t end,
                     TArrayInt& bankruptByDay, TArrayReal& finalWealth, YearWealth* years) {
    WalkWorkerStream<Window, FixedShares, Wipe>(run, b, seed, end - first,
                                                [&](int32_t k, const PathOutcome& o, MarkedCapitals m) {
        if (o.BankruptDay > 0) ++bankruptByDay[o.BankruptDay];
        finalWealth[first + k] = o.BankruptDay > 0 ? 0.0 : o.Capital;
        if (years != nullptr) StoreYears(*years, first + k, o, m);
    });
}

}  // namespace

EvTallies FastEngine::RunEvPaths(const EngineContext& ctx, const PathPlan& plan, const SharesUnderTest& shares,
                                 int32_t sims, YearWealth* years) {
    const RunControl& run = ctx.Run;
    const EngineState& engine = ctx.Engine;
    const int32_t days = plan.Days;
    EvTallies out;
    TArrayInt& bankruptByDay = out.BankruptByDay;
    TArrayReal& finalWealth = out.FinalWealth;
    const auto dayCount = static_cast<std::size_t>(std::max(days, 0)) + 1;
    finalWealth.assign(static_cast<std::size_t>(std::max(sims, 0)), 0.0);
    bankruptByDay.assign(dayCount, 0);
    // Without ends there is nothing to record: the walk then runs exactly as without years.
    if (years != nullptr && years->Ends.empty()) years = nullptr;
    if (years != nullptr) {
        years->Stride = std::max(years->Stride, 1);
        const int32_t rows = sims < 1 ? 0 : (sims - 1) / years->Stride + 1;
        years->Wealth.assign(static_cast<std::size_t>(rows) * years->Ends.size(), 0.0f);
    }
    const uint32_t seed0 = run.TickCount();
    if (sims < 1 || FindEmptySeries(ctx.Market, shares.FixedGroup, days)) return out;
    const int32_t n = std::min(std::max(engine.CpuCount, 1), sims);
    const int32_t chunk = sims / n;
    BatchData b = PrepareBatch(ctx.Market, engine, plan, shares, false);
    std::vector<int32_t> marks;
    if (years != nullptr) {
        marks = years->Ends;
        marks.push_back(NoMark);
        b.Marks = b.Wide.Marks = marks.data();
        b.MarkCount = static_cast<int32_t>(years->Ends.size());
    }
    // Each worker counts into its own array; the counts are added once all have finished.
    std::vector<TArrayInt> counts(static_cast<std::size_t>(n), TArrayInt(dayCount, 0));
    RunWorkers(engine, n, [&](int32_t k) {
        if (run.AppClosing.load()) return;
        const int32_t first = chunk * k;
        const int32_t end = k == n - 1 ? sims : chunk * (k + 1);
        const uint32_t seed = seed0 + static_cast<uint32_t>(k);
        WithWalkMode(b, [&]<bool W, bool F, bool X>() {
            SimulateEvPaths<W, F, X>(run, b, seed, first, end, counts[k], finalWealth, years);
        });
    });
    for (const TArrayInt& c : counts)
        for (std::size_t d = 0; d < dayCount; ++d) bankruptByDay[d] += c[d];
    return out;
}

}  // namespace morv
