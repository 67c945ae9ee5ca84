#pragma once
// The walk of one path, drawing each day as it goes: no path array, the last twelve Volat values
// in a ring, the capital in a register, and the walk stops on the day of a bankruptcy. Every
// floating-point operation is the one of the plain draw-then-walk, in the same order.
#include <cstdint>

#include "engine/BatchData.h"
#include "engine/Random.h"

namespace morv {

struct PathOutcome {
    int32_t BankruptDay = 0;  // 0: the path survived all days
    double Capital = 0;       // the final capital of a surviving path

    int32_t Walked(int32_t days) const { return BankruptDay > 0 ? BankruptDay : days; }
};

// Window: groups of days 13.. follow the window (FixedGroup = -1); otherwise they come from
// FixedGroup. FixedShares: the batch's ratio under test on every day. Wipe: one wipe-out draw
// from wipeSeed per walked day. The path's own draws start from pathSeed.
template <bool Window, bool FixedShares, bool Wipe>
inline PathOutcome WalkPath(const BatchData& b, uint32_t pathSeed, uint32_t& wipeSeed) {
    static_assert(!(Window && FixedShares), "a fixed share comes only with a fixed group");
    const int32_t days = b.Days;
    const double e = b.Expense;
    double capital = b.Capital;
    double sum = 0;
    double ring[MaxWindow];
    uint32_t ps = pathSeed;
    uint32_t ws = wipeSeed;
    PathOutcome out;

    const auto nb = static_cast<uint32_t>(b.Base.size());
    const int32_t first = days < MaxWindow ? days : MaxWindow;
    for (int32_t d = 1; d <= first; ++d) {
        const BaseDay& day = b.Base[RandomBelow(ps, nb)];
        const bool wiped = Wipe && RandomBelow(ws, b.UPROBankr) == 0;
        double f;
        if constexpr (FixedShares) {
            f = wiped ? day.WipedFactor : day.Factor;
        } else {
            sum = sum + day.Volat;
            ring[d - 1] = day.Volat;
            const double s = b.Ratios[GroupOfSum(b.Thresholds.Rows[d], sum)];
            const double v = 1.0 - s;
            double u = s * day.UPRORatio;
            if (wiped) u = 0;
            f = v * day.VOORatio + u;
        }
        capital = f * capital - e;
        if (!(capital > 0)) {
            out.BankruptDay = d;
            wipeSeed = ws;
            return out;
        }
    }

    if constexpr (Window) {
        const auto& row = b.Thresholds.Rows[MaxWindow];
        int k = 0;
        for (int32_t d = MaxWindow + 1; d <= days; ++d) {
            const GroupSeries& g = b.Groups[GroupOfSum(row, sum)];
            const uint32_t i = RandomBelow(ps, g.Size);
            const double vol = g.Volat[i];
            sum = (sum - ring[k]) + vol;
            ring[k] = vol;
            if (++k == MaxWindow) k = 0;
            const bool wiped = Wipe && RandomBelow(ws, b.UPROBankr) == 0;
            const DayFactors& f = g.Factors[i];
            capital = (wiped ? f.WipedFactor : f.Factor) * capital - e;
            if (!(capital > 0)) {
                out.BankruptDay = d;
                wipeSeed = ws;
                return out;
            }
        }
    } else {
        const GroupSeries g = days > MaxWindow ? b.Groups[b.FixedGroup] : GroupSeries{};
        for (int32_t d = MaxWindow + 1; d <= days; ++d) {
            const DayFactors& f = g.Factors[RandomBelow(ps, g.Size)];
            const bool wiped = Wipe && RandomBelow(ws, b.UPROBankr) == 0;
            capital = (wiped ? f.WipedFactor : f.Factor) * capital - e;
            if (!(capital > 0)) {
                out.BankruptDay = d;
                wipeSeed = ws;
                return out;
            }
        }
    }
    out.Capital = capital;
    wipeSeed = ws;
    return out;
}

// Calls f.template operator()<Window, FixedShares, Wipe>() for the batch's mode.
template <class F>
inline decltype(auto) WithWalkMode(const BatchData& b, F&& f) {
    if (b.FixedGroup < 0) {
        if (b.Wipe) return f.template operator()<true, false, true>();
        return f.template operator()<true, false, false>();
    }
    if (b.FixedShares) {
        if (b.Wipe) return f.template operator()<false, true, true>();
        return f.template operator()<false, true, false>();
    }
    if (b.Wipe) return f.template operator()<false, false, true>();
    return f.template operator()<false, false, false>();
}

}  // namespace morv
