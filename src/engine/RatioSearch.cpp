#include "engine/RatioSearch.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "engine/EngineState.h"
#include "engine/SimCounts.h"
#include "engine/Simulation.h"
#include "engine/Workers.h"
#include "market/MarketData.h"
#include "model/Format.h"
#include "model/GridBisection.h"
#include "model/Params.h"
#include "model/RunControl.h"

namespace morv {

namespace {

std::string GroupRatioLine(int32_t group, double percent) {
    return Format("Group %d, Ratio = %.2f ", {int64_t{group} + 1, percent});
}

GridResult SearchRefused(std::string why) { return {SearchStopped, std::move(why)}; }

}  // namespace

SearchRequest SearchRequestOf(const TParameter& p) { return {PlanOf(p), Sims(p.NumSim), p.TodayRisk}; }

int32_t NextProbe(const TRatioTable& t, int32_t lo, int32_t hi) {
    return NextGridProbe(lo, hi, t[lo].SimCount, t[hi].SimCount);
}

GridResult NoisyBisection(const EngineContext& ctx, const SearchRequest& req, TRatioTable& t,
                          const std::function<SharesUnderTest(int32_t mid)>& sharesOf) {
    const RunControl& run = ctx.Run;
    const PoolAwake awake(ctx.Engine);
    // A batch of 0 would never bring a point to NumSim simulations.
    const int32_t total = std::max(1, req.NumSim / 5);
    int32_t lo = 0, hi = GridTop;
    for (;;) {
        if (run.AppClosing) return {};
        const int32_t mid = NextProbe(t, lo, hi);
        const int32_t before = t[mid].SimCount;
        t[mid] = Runs(ctx).CalcBankruptcy(ctx, req.Plan, sharesOf(mid), total, t[mid]);
        if (run.AppClosing) return {};
        if (t[mid].SimCount == before) return SearchRefused("The search could not simulate its probe: nothing was found.");
        const bool over = t[mid].Probability > req.Risk;
        if (t[mid].SimCount >= req.NumSim) return {over ? std::max(0, mid - 1) : mid, std::nullopt};
        std::tie(lo, hi) = GridWindowAfter(lo, hi, mid, over);
    }
}

GridResult FindRatioForGroup(const EngineContext& ctx, const SearchRequest& req, int32_t group) {
    if (group < 0) return SearchRefused(Format("There is no group %d to search.", {int64_t{group} + 1}));
    if (auto empty = FindEmptySeries(ctx.Market, group, req.Plan.Days)) return SearchRefused(std::move(*empty));
    TRatioTable t = RatioTable;
    return NoisyBisection(ctx, req, t, [&](int32_t mid) { return OneGroup(group, t[mid]); });
}

GridResult SearchOneGroup(const EngineContext& ctx, const SearchRequest& req, GroupArray& r, int32_t g) {
    const GridResult found = FindRatioForGroup(ctx, req, g);
    if (!found.Found()) return found;
    r[g] = found.Index / 1000.0;
    ctx.Log().AddLogLine(GroupRatioLine(g, found.Index * 100 / 1000.0));
    return found;
}

GridResult SearchGroupRange(const EngineContext& ctx, const SearchRequest& req, GroupArray& r, int32_t lo,
                            int32_t hi) {
    const GridResult done{0, std::nullopt};
    if (lo > hi) return done;
    const int32_t mid = lo + (hi - lo) / 2;
    if (GridResult m = SearchOneGroup(ctx, req, r, mid); !m.Found()) return m;

    // A calmer group tolerates at least the share of a more volatile one.
    if (std::fabs(r[mid]) <= 1e-12) {
        if (GridResult c = SearchGroupRange(ctx, req, r, lo, mid - 1); !c.Found()) return c;
    } else {
        for (int32_t j = mid - 1; j >= lo; --j) {
            if (r[j + 1] >= 1.0)
                r[j] = 1.0;
            else if (GridResult c = SearchOneGroup(ctx, req, r, j); !c.Found())
                return c;
        }
    }
    if (std::fabs(r[mid] - 1) <= 1e-16) {
        if (GridResult v = SearchGroupRange(ctx, req, r, mid + 1, hi); !v.Found()) return v;
    } else {
        for (int32_t j = mid + 1; j <= hi; ++j) {
            if (r[j - 1] > 0.0) {
                if (GridResult v = SearchOneGroup(ctx, req, r, j); !v.Found()) return v;
            } else {
                r[j] = 0.0;
            }
        }
    }
    return done;
}

RatioSearchResult SearchAllGroups(const EngineContext& ctx, const SearchRequest& req) {
    GroupArray r{};
    GridResult all = SearchGroupRange(ctx, req, r, 0, GroupCount - 1);
    if (!all.Found()) return {std::nullopt, std::move(all.Refused)};
    return {r, std::nullopt};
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

KoefResult FindRatioKoef(const EngineContext& ctx, const SearchRequest& req, const GroupArray& start,
                         const GroupArray& smoothed) {
    if (auto empty = FindEmptySeries(ctx.Market, -1, req.Plan.Days)) return {SearchRefused(std::move(*empty)), {}};
    TRatioTable t = RatioTable;
    // The direction probe decides whether the shares must shrink (base 1) or may grow (base 0).
    t[0] = Runs(ctx).CalcBankruptcy(ctx, req.Plan, AllGroups(start), std::max(1, req.NumSim / 5), t[0]);
    if (ctx.Run.AppClosing) return {};
    const double base = t[0].Probability >= req.Risk ? 1.0 : 0.0;
    auto koefOf = [base](int32_t idx) { return idx / 1000.0 - base + 1; };

    KoefResult out;
    out.Grid = NoisyBisection(ctx, req, t, [&](int32_t mid) {
        const double koef = koefOf(mid);
        ctx.Log().AddLogLine(Format("DeltaProc = *%.4f ", {koef}));
        return AllGroups(ScaleGroupRatios(smoothed, koef));
    });
    if (!out.Grid.Found()) return out;
    const double koef = koefOf(out.Grid.Index);
    out.Ratios = ScaleGroupRatios(smoothed, koef);
    ctx.Log().AddLogLine(Format(" Koef Ratio: *%.4f ", {koef}));
    return out;
}

void LogGroupRatios(FrontEnd& ui, const GroupArray& ratios) {
    ui.AddLogLine("");
    for (int32_t i = 0; i < GroupCount; ++i) ui.AddLogLine(GroupRatioLine(i, ratios[i] * 100));
}

RatioSearchResult FindGroupRatios(const EngineContext& ctx, const SearchRequest& req) {
    const PoolAwake awake(ctx.Engine);
    FrontEnd& log = ctx.Log();
    log.AddLogLine("");
    log.AddLogLine("Start...");
    RatioSearchResult perGroup = SearchAllGroups(ctx, req);
    if (!perGroup.Ratios) return perGroup;
    const GroupArray smoothed = SmoothGroupRatios(*perGroup.Ratios);
    log.AddLogLine("Original Array of Volatility Group:");
    LogGroupRatios(log, smoothed);
    // The direction probe walks the per-group results as they were before smoothing.
    KoefResult scaled = FindRatioKoef(ctx, req, *perGroup.Ratios, smoothed);
    if (!scaled.Grid.Found()) return {std::nullopt, std::move(scaled.Grid.Refused)};
    log.AddLogLine("Final Array of Volatility Group:");
    LogGroupRatios(log, scaled.Ratios);
    return {scaled.Ratios, std::nullopt};
}

}  // namespace morv
