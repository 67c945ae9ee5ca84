#include "engine/RatioSearch.h"

#include <algorithm>
#include <cmath>

#include "engine/EngineState.h"
#include "engine/ResultFiles.h"
#include "engine/SimCounts.h"
#include "engine/Simulation.h"
#include "market/MarketData.h"
#include "model/Format.h"
#include "model/ProfileState.h"
#include "model/RunControl.h"

namespace morv {

namespace {

constexpr int32_t GridTop = RatioTableSize - 1;

std::string GroupRatioLine(int32_t group, double percent) {
    return Format("Group %d, Ratio = %.2f ", {int64_t{group} + 1, percent});
}

// The per-group stage always searches with the profile's own parameters.
int32_t SearchFixedGroup(const RunControl& run, const MarketData& market, const ProfileState& profile,
                         const EngineState& engine) {
    const TParameter& p = profile.UserParams;
    return FindRatioForGroup(run, market, profile, engine, p.TodayDayLeft, Sims(p.NumSim), p.StocksCapital, p.DailyExpences, p.TodayRisk);
}

}  // namespace

int32_t NextProbe(const TRatioTable& t, int32_t lo, int32_t hi) {
    if (hi - lo == 1) return t[lo].SimCount > t[hi].SimCount ? hi : lo;
    return (lo + hi) / 2;
}

int32_t NoisyBisection(const RunControl& run, const MarketData& market, const ProfileState& profile,
                       const EngineState& engine, TRatioTable& t, int32_t days, int32_t numSim, double capital,
                       double dailyExpences, double risk, const std::function<void(int32_t)>& prepare) {
    // A batch of 0 would never bring a point to numSim simulations.
    const int32_t total = std::max(1, numSim / 5);
    int32_t lo = 0, hi = GridTop;
    for (;;) {
        if (run.AppClosing) return SearchStopped;
        const int32_t mid = NextProbe(t, lo, hi);
        if (prepare) prepare(mid);
        CalcBankruptcy(run, market, profile, engine, total, days, capital, dailyExpences, t[mid]);
        if (run.AppClosing) return SearchStopped;
        const bool over = t[mid].Probability > risk;
        if (t[mid].SimCount >= numSim) return over ? std::max(0, mid - 1) : mid;
        if (over) {
            hi = mid;
            if (hi == lo && hi > 0) lo = hi - 1;
        } else {
            lo = mid;
            if (lo == hi && lo < GridTop) hi = lo + 1;
        }
    }
}

int32_t FindRatioForGroup(const RunControl& run, const MarketData& market, const ProfileState& profile,
                          const EngineState& engine, int32_t days, int32_t numSim, double capital,
                          double dailyExpences, double risk) {
    TRatioTable t = engine.RatioTable;
    return NoisyBisection(run, market, profile, engine, t, days, numSim, capital, dailyExpences, risk, {});
}

bool SearchOneGroup(const RunControl& run, const MarketData& market, ProfileState& profile, EngineState& engine,
                    int32_t g) {
    engine.FixedGroup = g;
    const int32_t idx = SearchFixedGroup(run, market, profile, engine);
    if (idx == SearchStopped) return false;
    profile.GroupRatios[g] = idx / 1000.0;
    run.Ui().AddLogLine(GroupRatioLine(g, idx * 100 / 1000.0));
    return true;
}

bool SearchGroupRange(const RunControl& run, const MarketData& market, ProfileState& profile, EngineState& engine,
                      int32_t lo, int32_t hi) {
    if (lo > hi) return true;
    const int32_t mid = lo + (hi - lo) / 2;
    if (!SearchOneGroup(run, market, profile, engine, mid)) return false;
    GroupArray& r = profile.GroupRatios;

    // A calmer group tolerates at least the share of a more volatile one.
    if (std::fabs(r[mid]) <= 1e-12) {
        if (!SearchGroupRange(run, market, profile, engine, lo, mid - 1)) return false;
    } else {
        for (int32_t j = mid - 1; j >= lo; --j) {
            if (r[j + 1] >= 1.0)
                r[j] = 1.0;
            else if (!SearchOneGroup(run, market, profile, engine, j))
                return false;
        }
    }
    if (std::fabs(r[mid] - 1) <= 1e-16) {
        if (!SearchGroupRange(run, market, profile, engine, mid + 1, hi)) return false;
    } else {
        for (int32_t j = mid + 1; j <= hi; ++j) {
            if (r[j - 1] > 0.0) {
                if (!SearchOneGroup(run, market, profile, engine, j)) return false;
            } else {
                r[j] = 0.0;
            }
        }
    }
    return true;
}

bool SearchAllGroups(const RunControl& run, const MarketData& market, ProfileState& profile, EngineState& engine,
                     GroupArray& ratios) {
    if (!SearchGroupRange(run, market, profile, engine, 0, GroupCount - 1)) return false;
    ratios = profile.GroupRatios;
    return true;
}

GroupArray SmoothGroupRatios(GroupArray r) {
    bool changed = true;
    while (changed) {
        changed = false;
        for (int i = 0; i + 1 < GroupCount; ++i) {
            if (r[i] < r[i + 1]) {
                const double m = (r[i] + r[i + 1]) / 2;
                r[i] = m + 0.0001;
                r[i + 1] = m - 0.0001;
                changed = true;
            }
        }
    }
    return r;
}

GroupArray ScaleGroupRatios(const GroupArray& src, double koef) {
    GroupArray r{};
    for (int i = 0; i < GroupCount; ++i) r[i] = std::clamp(src[i] * koef, 0.0, 1.0);
    return r;
}

int32_t FindRatioKoef(const RunControl& run, const MarketData& market, ProfileState& profile, EngineState& engine,
                      int32_t days, int32_t numSim, double capital, double dailyExpences, double risk) {
    engine.FixedGroup = -1;
    TRatioTable t = engine.RatioTable;
    // The direction probe decides whether the shares must shrink (base 1) or may grow (base 0).
    CalcBankruptcy(run, market, profile, engine, std::max(1, numSim / 5), days, capital, dailyExpences, t[0]);
    if (run.AppClosing) return SearchStopped;
    const double base = t[0].Probability >= risk ? 1.0 : 0.0;
    auto koefOf = [base](int32_t idx) { return idx / 1000.0 - base + 1; };

    // The probes read GroupRatios, which each one's scale factor rewrites before it starts.
    const int32_t result = NoisyBisection(run, market, profile, engine, t, days, numSim, capital, dailyExpences, risk,
                                          [&](int32_t mid) {
        const double koef = koefOf(mid);
        run.Ui().AddLogLine(Format("DeltaProc = *%.4f ", {koef}));
        profile.GroupRatios = ScaleGroupRatios(profile.SavedGroupRatios, koef);
    });
    if (result == SearchStopped) return SearchStopped;
    const double koef = koefOf(result);
    profile.GroupRatios = ScaleGroupRatios(profile.SavedGroupRatios, koef);
    run.Ui().AddLogLine(Format(" Koef Ratio: *%.4f ", {koef}));
    return result;
}

void LogGroupRatios(FrontEnd& ui, const GroupArray& ratios) {
    ui.AddLogLine("");
    for (int32_t i = 0; i < GroupCount; ++i) ui.AddLogLine(GroupRatioLine(i, ratios[i] * 100));
}

bool FindGroupRatios(const Installation& install, const RunControl& run, const MarketData& market,
                     ProfileState& profile, EngineState& engine) {
    const GroupArray groupBefore = profile.GroupRatios, savedBefore = profile.SavedGroupRatios;
    auto stopped = [&] {
        profile.GroupRatios = groupBefore;
        profile.SavedGroupRatios = savedBefore;
        return false;
    };
    const TParameter& p = profile.UserParams;
    run.Ui().AddLogLine("");
    run.Ui().AddLogLine("Start...");
    GroupArray perGroup{};
    if (!SearchAllGroups(run, market, profile, engine, perGroup)) return stopped();
    profile.SavedGroupRatios = SmoothGroupRatios(perGroup);
    run.Ui().AddLogLine("Original Array of Volatility Group:");
    LogGroupRatios(run.Ui(), profile.SavedGroupRatios);
    if (FindRatioKoef(run, market, profile, engine, p.TodayDayLeft, Sims(p.NumSim), p.StocksCapital, p.DailyExpences,
                      p.TodayRisk) == SearchStopped)
        return stopped();
    run.Ui().AddLogLine("Final Array of Volatility Group:");
    profile.SavedGroupRatios = profile.GroupRatios;
    LogGroupRatios(run.Ui(), profile.GroupRatios);
    run.Ui().ShowGroupRatios(profile.GroupRatios);
    SaveArchiveRatio(install, run, profile, profile.GroupRatios);
    return true;
}

}  // namespace morv
