#pragma once
// A simulation backend whose answers are scripted, so a search can be followed probe by probe.
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "engine/Simulation.h"
#include "jobs/Session.h"

namespace morv::test {

struct Probe {
    int32_t total;
    int32_t fixedGroup;
    double uproPart;
    GroupArray groupRatios;
};

class ScriptedBackend : public SimulationBackend {
public:
    // The probability an entry shows after a batch, given the session and the entry's new count.
    std::function<double(const Session&, const TRatioEntry&)> probability = [](const Session&, const TRatioEntry&) {
        return 0.0;
    };
    // Called after each batch, e.g. to set AppClosing at a chosen moment.
    std::function<void(Session&, std::size_t probeCount)> afterBatch;
    // Called when SimulateBankruptByDay starts, e.g. to set AppClosing.
    std::function<void(Session&)> onByDay;
    // The bankruptcies by day that SimulateBankruptByDay reports.
    TArrayInt bankruptByDay;
    // The EV run: fills both arrays (already sized, all 0) for the capital given.
    std::function<void(Session&, int32_t days, double capital, TArrayInt&, TArrayReal&)> evPaths;
    std::vector<Probe> probes;
    std::vector<double> evCapitals;
    int simulateByDayCalls = 0;

    void CalcBankruptcy(Session& s, int32_t total, int32_t, double, double, TRatioEntry& entry) override {
        probes.push_back({total, s.Engine.FixedGroup, entry.UPROPart, s.Profile.GroupRatios});
        entry.SimCount += total;
        entry.Probability = probability(s, entry);
        entry.BankrCount = static_cast<int32_t>(std::lround(entry.Probability * entry.SimCount));
        if (afterBatch) afterBatch(s, probes.size());
    }
    bool SimulateBankruptByDay(Session& s, int32_t days, int32_t, double, double, TArrayInt& out) override {
        ++simulateByDayCalls;
        if (onByDay) onByDay(s);
        out = bankruptByDay;
        out.resize(static_cast<std::size_t>(days) + 1, 0);
        return !s.Run.AppClosing;
    }
    void RunEvPaths(Session& s, int32_t days, int32_t sims, double capital, double, TArrayInt& b,
                    TArrayReal& w, YearWealth* years) override {
        if (years != nullptr) years->Wealth.clear();
        evCapitals.push_back(capital);
        b.assign(static_cast<std::size_t>(days) + 1, 0);
        w.assign(static_cast<std::size_t>(sims), 0.0);
        if (evPaths) evPaths(s, days, capital, b, w);
    }
};

}  // namespace morv::test
