#pragma once
// A simulation backend whose answers are scripted, so a search can be followed probe by probe.
// Its hooks see what a batch was run with; one that stops the run holds the RunControl itself.
#include <cmath>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "engine/EngineState.h"
#include "engine/Simulation.h"
#include "model/RunControl.h"

namespace morv::test {

struct Probe {
    int32_t total;
    int32_t fixedGroup;
    double uproPart;
    GroupArray groupRatios;
};

class ScriptedBackend : public SimulationBackend {
public:
    // The probability an entry shows after a batch, given the batch's probe and the entry's new count.
    std::function<double(const Probe&, const TRatioEntry&)> probability = [](const Probe&, const TRatioEntry&) {
        return 0.0;
    };
    // Called after each batch, e.g. to set AppClosing at a chosen moment.
    std::function<void(std::size_t probeCount)> afterBatch;
    // Called when SimulateBankruptByDay starts, e.g. to set AppClosing.
    std::function<void()> onByDay;
    // The bankruptcies by day that SimulateBankruptByDay reports.
    TArrayInt bankruptByDay;
    // The EV run: fills both arrays (already sized, all 0) for the shares and the capital given.
    std::function<void(const SharesUnderTest&, int32_t days, double capital, TArrayInt&, TArrayReal&)> evPaths;
    // The shares of every SimulateBankruptByDay and RunEvPaths, in order.
    std::vector<GroupArray> byDayShares, evShares;
    std::vector<Probe> probes;
    std::vector<double> evCapitals;
    int simulateByDayCalls = 0;

    TRatioEntry CalcBankruptcy(const EngineContext&, const PathPlan&, const SharesUnderTest& shares, int32_t total,
                               TRatioEntry entry) override {
        // The ratio under test is the entry's share (a fixed group's, or the grid point's of the
        // scale factor).
        probes.push_back({total, shares.FixedGroup, entry.UPROPart, shares.Ratios});
        entry.SimCount += total;
        entry.Probability = probability(probes.back(), entry);
        entry.BankrCount = static_cast<int32_t>(std::lround(entry.Probability * entry.SimCount));
        if (afterBatch) afterBatch(probes.size());
        return entry;
    }
    std::optional<TArrayInt> SimulateBankruptByDay(const EngineContext& ctx, const PathPlan& plan,
                                                   const SharesUnderTest& shares, int32_t) override {
        ++simulateByDayCalls;
        byDayShares.push_back(shares.Ratios);
        if (onByDay) onByDay();
        TArrayInt out = bankruptByDay;
        out.resize(static_cast<std::size_t>(plan.Days) + 1, 0);
        if (ctx.Run.AppClosing) return std::nullopt;
        return out;
    }
    EvTallies RunEvPaths(const EngineContext&, const PathPlan& plan, const SharesUnderTest& shares, int32_t sims,
                         YearWealth* years) override {
        if (years != nullptr) years->Wealth.clear();
        evCapitals.push_back(plan.Capital);
        evShares.push_back(shares.Ratios);
        EvTallies out;
        out.BankruptByDay.assign(static_cast<std::size_t>(plan.Days) + 1, 0);
        out.FinalWealth.assign(static_cast<std::size_t>(sims), 0.0);
        if (evPaths) evPaths(shares, plan.Days, plan.Capital, out.BankruptByDay, out.FinalWealth);
        return out;
    }
};

}  // namespace morv::test
