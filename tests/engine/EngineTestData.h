#pragma once
// The parts the engine tests simulate with: the real price series of the plain model (price index,
// one financing rate, nominal: the data the recorded results were taken on; loaded once and copied
// into every set), or a tiny hand-made series on which bankruptcies are frequent.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <utility>

#include "market/PriceSeries.h"
#include "market/VolGroups.h"
#include "engine/EngineState.h"
#include "engine/RatioSearch.h"
#include "engine/Simulation.h"
#include "market/MarketData.h"
#include "model/FrontEnd.h"
#include "model/Installation.h"
#include "model/ProfileState.h"
#include "model/RunControl.h"

namespace morv::test {

struct PriceSet {
    TArrPriceData Base;
    std::array<TArrPriceData, GroupCount> Groups;
};

inline void Append(TArrPriceData& a, double voo, double upro) {
    a.Date.push_back(0);
    a.VOORatio.push_back(voo);
    a.UPRORatio.push_back(upro);
    a.Volat.push_back(VolatOf(voo));
}

inline const PriceSet& BundledPrices() {
    static const PriceSet set = [] {
        NullFrontEnd ui;
        const Installation install(DataFolders{MORV_PLAIN_DATA_DIR, MORV_PLAIN_DATA_DIR}, MORV_PLAIN_DATA_DIR);
        MarketData market;
        LoadAllPrices(install, ui, market);
        // Without the installation's data every comparison would be empty, or worse.
        if (market.BasePrices.empty()) throw std::runtime_error("no plain price series in " MORV_PLAIN_DATA_DIR);
        for (const auto& g : market.GroupPrices)
            if (g.empty()) throw std::runtime_error("an empty group series in " MORV_PLAIN_DATA_DIR);
        PriceSet p{market.BasePrices, market.GroupPrices};
        return p;
    }();
    return set;
}

// A few days per group with volatilities inside the group's band, and a series of all days
// that swings between calm and wild, so the window crosses many groups and paths go bankrupt.
inline const PriceSet& TinyPrices() {
    static const PriceSet set = [] {
        PriceSet p;
        for (int g = 0; g < GroupCount; ++g) {
            const double lo = g == 0 ? 0.0 : VolBounds[g - 1];
            const double hi = g == GroupCount - 1 ? 0.05 : VolBounds[g];
            for (int k = 0; k <= g % 3; ++k) {
                const double vol = lo + (hi - lo) * (k + 1) / (g % 3 + 2);
                const double voo = k % 2 == 0 ? 1.0006825 + vol : 1.0006825 - vol;
                Append(p.Groups[g], voo, 1.0 + 3.0 * (voo - 1.0) - 0.0001);
            }
        }
        const double swings[] = {0.001, 0.02, 0.004, 0.03, 0.0005, 0.012, 0.006, 0.045, 0.003, 0.008};
        for (int i = 0; i < 20; ++i) {
            const double voo = i % 3 == 0 ? 1.0006825 - swings[i % 10] : 1.0006825 + swings[i % 10];
            Append(p.Base, voo, 1.0 + 3.0 * (voo - 1.0));
        }
        return p;
    }();
    return set;
}

// The parts a simulation reads, on the given prices with a fixed tick count and wipe-outs on.
// The profile has no folder: nothing here reads or writes a file.
struct EngineParts {
    NullFrontEnd ui;
    RunControl Run{ui};
    MarketData Market;
    ProfileState Profile{{}};
    EngineState Engine;
    // The group the runs below fix (-1: none): days 13.. from it, a batch walking its entry's share.
    int32_t FixedGroup = -1;

    explicit EngineParts(const PriceSet& prices, uint32_t tick = 12345, uint32_t randSeed = 777) {
        Market.BasePrices = prices.Base;
        Market.GroupPrices = prices.Groups;
        Run.TickSource = [tick] { return tick; };
        Engine.RandSeed = randSeed;
        Engine.CpuCount = 1;
        Profile.UserParams.IsBankruptcy = true;
        Profile.UserParams.UPROBankr = 50000;
    }

    EngineContext Ctx() { return {Run, Market, Engine}; }
    PathPlan Plan(int32_t days, double capital, double e) const {
        const TParameter& p = Profile.UserParams;
        return {days, capital, e, p.IsBankruptcy, p.UPROBankr};
    }
    // GroupRatios and FixedGroup, with the entry's share as the ratio under test.
    SharesUnderTest Shares(const TRatioEntry& entry = {}) const {
        return {Profile.GroupRatios, FixedGroup, entry.UPROPart, entry.VOOPart};
    }
};

// The three runs on the parts, with the parts' plan and shares.
inline void CalcBankruptcy(EngineParts& s, int32_t total, int32_t days, double capital, double e, TRatioEntry& entry) {
    entry = Runs(s.Ctx()).CalcBankruptcy(s.Ctx(), s.Plan(days, capital, e), s.Shares(entry), total, entry);
}
// False when it did not run to its end; out then holds nothing.
inline bool SimulateBankruptByDay(EngineParts& s, int32_t days, int32_t n, double capital, double e, TArrayInt& out) {
    auto r = Runs(s.Ctx()).SimulateBankruptByDay(s.Ctx(), s.Plan(days, capital, e), s.Shares(), n);
    out = r ? std::move(*r) : TArrayInt{};
    return r.has_value();
}
inline void RunEvPaths(EngineParts& s, int32_t days, int32_t sims, double capital, double e, TArrayInt& byDay,
                       TArrayReal& wealth, YearWealth* years = nullptr) {
    EvTallies t = Runs(s.Ctx()).RunEvPaths(s.Ctx(), s.Plan(days, capital, e), s.Shares(), sims, years);
    byDay = std::move(t.BankruptByDay);
    wealth = std::move(t.FinalWealth);
}

}  // namespace morv::test
