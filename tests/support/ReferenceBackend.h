#pragma once
// The plain simulation, written as directly as possible: every path is drawn into an array of
// days and then walked. Slow, but easy to check by reading; the fast engine must give exactly
// its results. Workers run one after the other on the calling thread, in worker order, with the
// same seeds and shares of the work as the engine's parallel workers.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/EngineState.h"
#include "engine/Random.h"
#include "engine/Simulation.h"
#include "market/MarketData.h"
#include "market/VolGroups.h"
#include "model/ProfileState.h"
#include "model/RunControl.h"
#include "model/Types.h"

namespace morv::test {

// One path of days + 1 records; record 0 stays all zero.
inline std::vector<TPriceData> SimulatePath(const MarketData& market, const EngineState& engine, int32_t days,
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
    if (days >= 13 && engine.FixedGroup >= 0) {
        const int32_t g = engine.FixedGroup;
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

// The day rule of the capital. fixedShares: the ratio under test of a bankruptcy worker, or
// null for the shares of GroupRatios by the day's group. wipe: the wipe-out generator.
// trail: when given, gets the capital after each walked day (index d - 1).
inline WalkOutcome CapitalWalk(const RunControl& run, const ProfileState& profile,
                               const std::vector<TPriceData>& path, int32_t days, double c0, double e,
                               const TRatioEntry* fixedShares, uint32_t& wipe, std::vector<double>* trail = nullptr) {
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
        if (fixedShares != nullptr) {
            sh = fixedShares->UPROPart;
            v = fixedShares->VOOPart;
        } else {
            sh = profile.GroupRatios[rec.Group];
            v = 1.0 - sh;
        }
        double u = sh * rec.UPRORatio;
        if (profile.UserParams.IsBankruptcy) {
            if (RandomBelow(wipe, static_cast<uint32_t>(profile.UserParams.UPROBankr)) == 0) u = 0;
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

    void CalcBankruptcy(const RunControl& run, const MarketData& market, const ProfileState& profile,
                        const EngineState& engine, int32_t total, int32_t days, double capital, double dailyExpences,
                        TRatioEntry& entry) override {
        if (run.AppClosing.load() || total < 1) return;
        const int32_t n = std::min(std::max(engine.CpuCount, 1), total);
        const int32_t per = total / n;
        const uint32_t seed0 = run.TickCount();
        for (int32_t k = 0; k < n; ++k) {
            if (run.AppClosing.load()) continue;  // a worker that starts late returns at once
            const int32_t count = k == n - 1 ? per + total % n : per;
            RunBankruptcySims(run, market, profile, engine, seed0 + static_cast<uint32_t>(k), count, days, capital,
                              dailyExpences, entry);
        }
        entry.SimCount += total;
        entry.Probability = static_cast<double>(entry.BankrCount) / entry.SimCount;
    }

    void RunBankruptcySims(const RunControl& run, const MarketData& market, const ProfileState& profile,
                           const EngineState& engine, uint32_t seed, int32_t count, int32_t days, double capital,
                           double dailyExpences, TRatioEntry& entry) {
        uint32_t g = seed;
        const TRatioEntry* shares = engine.FixedGroup >= 0 ? &entry : nullptr;
        for (int32_t k = 0; k < count; ++k) {
            if (run.AppClosing.load()) return;
            auto path = SimulatePath(market, engine, days, g);
            WalkOutcome w = CapitalWalk(run, profile, path, days, capital, dailyExpences, shares, g);
            if (w.Stopped) return;
            Count(w, days);
            if (w.BankruptDay > 0) ++entry.BankrCount;
        }
    }

    bool SimulateBankruptByDay(const RunControl& run, const MarketData& market, const ProfileState& profile,
                               EngineState& engine, int32_t days, int32_t n, double capital, double dailyExpences,
                               TArrayInt& bankruptByDay) override {
        uint32_t seed = run.TickCount();
        bankruptByDay.assign(static_cast<std::size_t>(days) + 1, 0);
        for (int32_t k = 0; k < n; ++k) {
            if (run.AppClosing.load()) return false;
            auto path = SimulatePath(market, engine, days, seed);
            WalkOutcome w = CapitalWalk(run, profile, path, days, capital, dailyExpences, nullptr, engine.RandSeed);
            if (w.Stopped) return false;
            Count(w, days);
            if (w.BankruptDay > 0) ++bankruptByDay[w.BankruptDay];
        }
        return true;
    }

    void RunEvPaths(const RunControl& run, const MarketData& market, const ProfileState& profile,
                    const EngineState& engine, int32_t days, int32_t sims, double capital, double dailyExpences,
                    TArrayInt& bankruptByDay, TArrayReal& finalWealth, YearWealth* years) override {
        finalWealth.assign(static_cast<std::size_t>(std::max(sims, 0)), 0.0);
        bankruptByDay.assign(static_cast<std::size_t>(days) + 1, 0);
        if (years != nullptr && years->Ends.empty()) years = nullptr;
        if (years != nullptr) {
            years->Stride = std::max(years->Stride, 1);
            const int32_t rows = sims < 1 ? 0 : (sims - 1) / years->Stride + 1;
            years->Wealth.assign(static_cast<std::size_t>(rows) * years->Ends.size(), 0.0f);
        }
        const uint32_t seed0 = run.TickCount();
        if (sims < 1) return;
        const int32_t n = std::min(std::max(engine.CpuCount, 1), sims);
        const int32_t chunk = sims / n;
        for (int32_t k = 0; k < n; ++k) {
            if (run.AppClosing.load()) continue;
            const int32_t first = chunk * k;
            const int32_t end = k == n - 1 ? sims : chunk * (k + 1);
            SimulateEvPaths(run, market, profile, engine, seed0 + static_cast<uint32_t>(k), days, capital,
                            dailyExpences, first, end, bankruptByDay, finalWealth, years);
        }
    }

    void SimulateEvPaths(const RunControl& run, const MarketData& market, const ProfileState& profile,
                         const EngineState& engine, uint32_t seed, int32_t days, double capital, double dailyExpences,
                         int32_t first, int32_t end, TArrayInt& bankruptByDay, TArrayReal& finalWealth,
                         YearWealth* years) {
        uint32_t g = seed;
        std::vector<double> trail;
        for (int32_t p = first; p < end; ++p) {
            if (run.AppClosing.load()) return;
            auto path = SimulatePath(market, engine, days, g);
            WalkOutcome w = CapitalWalk(run, profile, path, days, capital, dailyExpences, nullptr, g, &trail);
            if (w.Stopped) return;
            Count(w, days);
            if (w.BankruptDay > 0) ++bankruptByDay[w.BankruptDay];
            finalWealth[p] = w.BankruptDay > 0 ? 0.0 : w.Capital;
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
