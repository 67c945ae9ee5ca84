#pragma once
// A simulation backend whose answers are scripted, so a search can be followed probe by probe.
// Its hooks see what a batch was run with; one that stops the run holds the RunControl itself.
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "engine/EngineState.h"
#include "engine/Simulation.h"
#include "model/ProfileState.h"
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
    // The EV run: fills both arrays (already sized, all 0) for the profile's shares and the capital given.
    std::function<void(const ProfileState&, int32_t days, double capital, TArrayInt&, TArrayReal&)> evPaths;
    std::vector<Probe> probes;
    std::vector<double> evCapitals;
    int simulateByDayCalls = 0;

    void CalcBankruptcy(const RunControl&, const MarketData&, const ProfileState& profile, const EngineState& engine,
                        int32_t total, int32_t, double, double, TRatioEntry& entry) override {
        probes.push_back({total, engine.FixedGroup, entry.UPROPart, profile.GroupRatios});
        entry.SimCount += total;
        entry.Probability = probability(probes.back(), entry);
        entry.BankrCount = static_cast<int32_t>(std::lround(entry.Probability * entry.SimCount));
        if (afterBatch) afterBatch(probes.size());
    }
    bool SimulateBankruptByDay(const RunControl& run, const MarketData&, const ProfileState&, EngineState&,
                               int32_t days, int32_t, double, double, TArrayInt& out) override {
        ++simulateByDayCalls;
        if (onByDay) onByDay();
        out = bankruptByDay;
        out.resize(static_cast<std::size_t>(days) + 1, 0);
        return !run.AppClosing;
    }
    void RunEvPaths(const RunControl&, const MarketData&, const ProfileState& profile, const EngineState&,
                    int32_t days, int32_t sims, double capital, double, TArrayInt& b, TArrayReal& w,
                    YearWealth* years) override {
        if (years != nullptr) years->Wealth.clear();
        evCapitals.push_back(capital);
        b.assign(static_cast<std::size_t>(days) + 1, 0);
        w.assign(static_cast<std::size_t>(sims), 0.0);
        if (evPaths) evPaths(profile, days, capital, b, w);
    }
};

}  // namespace morv::test
