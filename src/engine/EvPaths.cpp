// The EV run's workers: CpuCount workers over consecutive ranges of path indexes, worker k seeded
// tick count + k, one generator per worker serving its path draws and then its wipe-out draws.
#include <algorithm>
#include <vector>

#include "engine/BatchData.h"
#include "engine/EngineRuns.h"
#include "engine/PathWalker.h"
#include "engine/Simulation.h"
#include "engine/WorkerStream.h"
#include "engine/Workers.h"
#include "model/Session.h"

namespace morv {

namespace {

template <bool Window, bool FixedShares, bool Wipe>
void SimulateEvPaths(const Session& s, const BatchData& b, uint32_t seed, int32_t first, int32_t end,
                     TArrayInt& bankruptByDay, TArrayReal& finalWealth) {
    WalkWorkerStream<Window, FixedShares, Wipe>(s, b, seed, end - first, [&](int32_t k, const PathOutcome& o) {
        if (o.BankruptDay > 0) ++bankruptByDay[o.BankruptDay];
        finalWealth[first + k] = o.BankruptDay > 0 ? 0.0 : o.Capital;
    });
}

}  // namespace

void EngineRunEvPaths(Session& s, int32_t days, int32_t sims, double capital, double dailyExpences,
                      TArrayInt& bankruptByDay, TArrayReal& finalWealth) {
    const auto dayCount = static_cast<std::size_t>(std::max(days, 0)) + 1;
    finalWealth.assign(static_cast<std::size_t>(std::max(sims, 0)), 0.0);
    bankruptByDay.assign(dayCount, 0);
    const uint32_t seed0 = s.TickCount();
    if (sims < 1 || FindEmptySeries(s, days)) return;
    const int32_t n = std::min(std::max(s.CpuCount, 1), sims);
    const int32_t chunk = sims / n;
    const BatchData b = PrepareBatch(s, days, capital, dailyExpences, nullptr);
    // Each worker counts into its own array; the counts are added once all have finished.
    std::vector<TArrayInt> counts(static_cast<std::size_t>(n), TArrayInt(dayCount, 0));
    RunWorkers(s, n, [&](int32_t k) {
        if (s.AppClosing.load()) return;
        const int32_t first = chunk * k;
        const int32_t end = k == n - 1 ? sims : chunk * (k + 1);
        const uint32_t seed = seed0 + static_cast<uint32_t>(k);
        WithWalkMode(b, [&]<bool W, bool F, bool X>() {
            SimulateEvPaths<W, F, X>(s, b, seed, first, end, counts[k], finalWealth);
        });
    });
    for (const TArrayInt& c : counts)
        for (std::size_t d = 0; d < dayCount; ++d) bankruptByDay[d] += c[d];
}

}  // namespace morv
