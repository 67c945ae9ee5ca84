#pragma once
// The plain simulation, written as directly as possible: every path is drawn into an array of
// days and then walked. Slow, but easy to check by reading; the fast engine must give exactly
// its results. Workers run one after the other on the calling thread, in worker order, with the
// same seeds and shares of the work as the engine's parallel workers.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/EngineState.h"
#include "engine/Random.h"
#include "engine/Simulation.h"
#include "market/MarketData.h"
#include "market/VolGroups.h"
#include "model/RunControl.h"
#include "model/Types.h"

namespace morv::test {

// One path of days + 1 records; record 0 stays all zero.
inline std::vector<TPriceData> SimulatePath(const MarketData& market, int32_t fixedGroup, int32_t days,
                                            uint32_t& seed) {
    std::vector<TPriceData> path(static_cast<std::size_t>(days) + 1);
    const auto nb = static_cast<uint32_t>(market.BasePrices.size());
    double sum = 0;
    for (int32_t d = 1; d <= std::min(days, 12); ++d) {
        uint32_t i = RandomBelow(seed, nb);
        path[d] = market.BasePrices.at(i);
        sum = sum + path[d].Volat;
        path[d].Group = FindVolGroup(sum / d);
    }
    if (days >= 13 && fixedGroup >= 0) {
        const int32_t g = fixedGroup;
        const auto n = static_cast<uint32_t>(market.GroupPrices[g].size());
        for (int32_t d = 13; d <= days; ++d) {
            uint32_t i = RandomBelow(seed, n);
            path[d] = market.GroupPrices[g].at(i);
            path[d].Group = g;
        }
    } else if (days >= 13) {
        for (int32_t d = 13; d <= days; ++d) {
            int32_t g = FindVolGroup(sum / 12);
            uint32_t i = RandomBelow(seed, static_cast<uint32_t>(market.GroupPrices[g].size()));
            path[d] = market.GroupPrices[g].at(i);
            sum = sum - path[d - 12].Volat + path[d].Volat;
            path[d].Group = g;
        }
    }
    return path;
}

struct WalkOutcome {
    bool Stopped = false;   // AppClosing seen before a day
    int32_t BankruptDay = 0;  // 0: not bankrupt
    double Capital = 0;     // final capital, 0 when bankrupt
};

// The day rule of the capital. testShares: a bankruptcy worker with a fixed group walks the
// ratio under test; otherwise the shares of Ratios by the day's group. wipe: the wipe-out
// generator. trail: when given, gets the capital after each walked day (index d - 1).
inline WalkOutcome CapitalWalk(const RunControl& run, const PathPlan& plan, const SharesUnderTest& shares,
                               bool testShares, const std::vector<TPriceData>& path, uint32_t& wipe,
                               std::vector<double>* trail = nullptr) {
    const int32_t days = plan.Days;
    const double c0 = plan.Capital, e = plan.DailyExpences;
    const bool fixedShares = testShares && shares.FixedGroup >= 0;
    if (trail != nullptr) trail->clear();
    WalkOutcome out;
    double capital = c0;
    for (int32_t d = 1; d <= days; ++d) {
        if (run.AppClosing.load()) {
            out.Stopped = true;
            return out;
        }
        const TPriceData& rec = path[d];
        double sh = 0, v = 0;
        if (fixedShares) {
            sh = shares.TestUPRO;
            v = shares.TestVOO;
        } else {
            sh = shares.Ratios[rec.Group];
            v = 1.0 - sh;
        }
        double u = sh * rec.UPRORatio;
        if (plan.IsBankruptcy) {
            if (RandomBelow(wipe, static_cast<uint32_t>(plan.UPROBankr)) == 0) u = 0;
        }
        capital = (v * rec.VOORatio + u) * capital - e;
        if (trail != nullptr) trail->push_back(capital);
        if (!(capital > 0)) {
            out.BankruptDay = d;
            return out;
        }
    }
    out.Capital = capital;
    return out;
}

class ReferenceBackend : public SimulationBackend {
public:
    // Paths walked to their end and the days they walked, over all calls (for benchmarks).
    int64_t PathsWalked = 0;
    int64_t DaysWalked = 0;

    void Count(const WalkOutcome& w, int32_t days) {
        ++PathsWalked;
        DaysWalked += w.BankruptDay > 0 ? w.BankruptDay : days;
    }

    TRatioEntry CalcBankruptcy(const EngineContext& ctx, const PathPlan& plan, const SharesUnderTest& shares,
                               int32_t total, TRatioEntry tally) override {
        const RunControl& run = ctx.Run;
        if (run.AppClosing.load() || total < 1) return tally;
        const int32_t n = std::min(std::max(ctx.Engine.CpuCount, 1), total);
        const int32_t per = total / n;
        const uint32_t seed0 = run.TickCount();
        for (int32_t k = 0; k < n; ++k) {
            if (run.AppClosing.load()) continue;  // a worker that starts late returns at once
            const int32_t count = k == n - 1 ? per + total % n : per;
            tally.BankrCount += RunBankruptcySims(ctx, plan, shares, seed0 + static_cast<uint32_t>(k), count);
        }
        tally.SimCount += total;
        tally.Probability = static_cast<double>(tally.BankrCount) / tally.SimCount;
        return tally;
    }

    int32_t RunBankruptcySims(const EngineContext& ctx, const PathPlan& plan, const SharesUnderTest& shares,
                              uint32_t seed, int32_t count) {
        uint32_t g = seed;
        int32_t bankrupt = 0;
        for (int32_t k = 0; k < count; ++k) {
            if (ctx.Run.AppClosing.load()) break;
            auto path = SimulatePath(ctx.Market, shares.FixedGroup, plan.Days, g);
            WalkOutcome w = CapitalWalk(ctx.Run, plan, shares, true, path, g);
            if (w.Stopped) break;
            Count(w, plan.Days);
            if (w.BankruptDay > 0) ++bankrupt;
        }
        return bankrupt;
    }

    std::optional<TArrayInt> SimulateBankruptByDay(const EngineContext& ctx, const PathPlan& plan,
                                                   const SharesUnderTest& shares, int32_t n) override {
        uint32_t seed = ctx.Run.TickCount();
        TArrayInt bankruptByDay(static_cast<std::size_t>(plan.Days) + 1, 0);
        for (int32_t k = 0; k < n; ++k) {
            if (ctx.Run.AppClosing.load()) return std::nullopt;
            auto path = SimulatePath(ctx.Market, shares.FixedGroup, plan.Days, seed);
            WalkOutcome w = CapitalWalk(ctx.Run, plan, shares, false, path, ctx.Engine.RandSeed);
            if (w.Stopped) return std::nullopt;
            Count(w, plan.Days);
            if (w.BankruptDay > 0) ++bankruptByDay[w.BankruptDay];
        }
        return bankruptByDay;
    }

    EvTallies RunEvPaths(const EngineContext& ctx, const PathPlan& plan, const SharesUnderTest& shares, int32_t sims,
                         YearWealth* years) override {
        EvTallies out;
        out.FinalWealth.assign(static_cast<std::size_t>(std::max(sims, 0)), 0.0);
        out.BankruptByDay.assign(static_cast<std::size_t>(plan.Days) + 1, 0);
        if (years != nullptr && years->Ends.empty()) years = nullptr;
        if (years != nullptr) {
            years->Stride = std::max(years->Stride, 1);
            const int32_t rows = sims < 1 ? 0 : (sims - 1) / years->Stride + 1;
            years->Wealth.assign(static_cast<std::size_t>(rows) * years->Ends.size(), 0.0f);
        }
        const uint32_t seed0 = ctx.Run.TickCount();
        if (sims < 1) return out;
        const int32_t n = std::min(std::max(ctx.Engine.CpuCount, 1), sims);
        const int32_t chunk = sims / n;
        for (int32_t k = 0; k < n; ++k) {
            if (ctx.Run.AppClosing.load()) continue;
            const int32_t first = chunk * k;
            const int32_t end = k == n - 1 ? sims : chunk * (k + 1);
            SimulateEvPaths(ctx, plan, shares, seed0 + static_cast<uint32_t>(k), first, end, out, years);
        }
        return out;
    }

    void SimulateEvPaths(const EngineContext& ctx, const PathPlan& plan, const SharesUnderTest& shares, uint32_t seed,
                         int32_t first, int32_t end, EvTallies& out, YearWealth* years) {
        uint32_t g = seed;
        std::vector<double> trail;
        for (int32_t p = first; p < end; ++p) {
            if (ctx.Run.AppClosing.load()) return;
            auto path = SimulatePath(ctx.Market, shares.FixedGroup, plan.Days, g);
            WalkOutcome w = CapitalWalk(ctx.Run, plan, shares, false, path, g, &trail);
            if (w.Stopped) return;
            Count(w, plan.Days);
            if (w.BankruptDay > 0) ++out.BankruptByDay[w.BankruptDay];
            out.FinalWealth[p] = w.BankruptDay > 0 ? 0.0 : w.Capital;
            if (years == nullptr || p % years->Stride != 0) continue;
            const std::size_t n = years->Ends.size();
            for (std::size_t y = 0; y < n; ++y) {
                const int32_t day = years->Ends[y];
                const bool ranOut = w.BankruptDay > 0 && w.BankruptDay <= day;
                years->Wealth[static_cast<std::size_t>(p / years->Stride) * n + y] =
                    ranOut ? 0.0f : static_cast<float>(trail[static_cast<std::size_t>(day) - 1]);
            }
        }
    }
};

}  // namespace morv::test
