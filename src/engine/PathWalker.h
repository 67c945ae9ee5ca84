#pragma once
// The walk of a path, drawing each day as it goes: no path array, the last twelve Volat values
// in a ring, the capital in a register, and the walk stops on the day of a bankruptcy. Every
// floating-point operation is the one of the plain draw-then-walk, in the same order.
//
// A path is one long chain of dependent steps (window sum, group, draw, the drawn day's Volat,
// window sum), so WalkLanes walks several independent paths side by side, day by day, to let
// the processor work on one path while another waits.
#include <cstdint>

#include "engine/BatchData.h"
#include "engine/Random.h"

namespace morv {

struct PathOutcome {
    int32_t BankruptDay = 0;  // 0: the path survived all days
    double Capital = 0;       // the final capital of a surviving path

    int32_t Walked(int32_t days) const { return BankruptDay > 0 ? BankruptDay : days; }
};

// Everything a path carries from one day to the next.
struct PathState {
    PathState() = default;
    PathState(uint32_t pathSeed, uint32_t wipeSeed, double capital)
        : PathSeed(pathSeed), WipeSeed(wipeSeed), Capital(capital) {}

    uint32_t PathSeed = 0;  // the path's own draws
    uint32_t WipeSeed = 0;  // the wipe-out draws, one per walked day
    double Capital = 0;
    double Sum = 0;         // the window: Volat of the last twelve days
    double Ring[MaxWindow]; // written before it is read
};

// Day d (1..12) of a path, drawn from all days; its group is that of the mean Volat of days
// 1..d. False when the path goes bankrupt on it.
template <bool FixedShares, bool Wipe>
inline bool StepBaseDay(const BatchData& b, PathState& p, int32_t d) {
    const uint32_t i = RandomBelow(p.PathSeed, b.Base.Size);
    const bool wiped = Wipe && RandomBelow(p.WipeSeed, b.UPROBankr) == 0;
    double s, v;
    if constexpr (FixedShares) {
        s = b.FixedUPRO;
        v = b.FixedVOO;
    } else {
        const double vol = b.Base.Volat[i];
        p.Sum = p.Sum + vol;
        p.Ring[d - 1] = vol;
        s = b.Ratios[GroupOfSum(b.Thresholds.Rows[d], p.Sum)];
        v = 1.0 - s;
    }
    double u = s * b.Base.UPRORatio[i];
    if (wiped) u = 0;
    p.Capital = (v * b.Base.VOORatio[i] + u) * p.Capital - b.Expense;
    return p.Capital > 0;
}

// A day from 13 on whose group follows the window; k is the ring slot of the day twelve back.
template <bool Wipe>
inline bool StepWindowDay(const BatchData& b, PathState& p, int k) {
    const GroupSeries g = b.Window.SeriesOf(p.Sum);
    const uint32_t i = RandomBelow(p.PathSeed, g.Size);
    const double vol = g.Volat[i];
    p.Sum = (p.Sum - p.Ring[k]) + vol;
    p.Ring[k] = vol;
    const bool wiped = Wipe && RandomBelow(p.WipeSeed, b.UPROBankr) == 0;
    const DayFactors& f = g.Factors[i];
    p.Capital = (wiped ? f.WipedFactor : f.Factor) * p.Capital - b.Expense;
    return p.Capital > 0;
}

// A day from 13 on drawn from the fixed group g; no window is kept.
template <bool Wipe>
inline bool StepFixedGroupDay(const BatchData& b, PathState& p, const GroupSeries& g) {
    const DayFactors& f = g.Factors[RandomBelow(p.PathSeed, g.Size)];
    const bool wiped = Wipe && RandomBelow(p.WipeSeed, b.UPROBankr) == 0;
    p.Capital = (wiped ? f.WipedFactor : f.Factor) * p.Capital - b.Expense;
    return p.Capital > 0;
}

// On a day of the batch's marks, stores each lane's capital into rec (row of the mark, one
// column per lane); a lane that has ended leaves a value the caller ignores. Only reads.
template <int K>
inline void RecordMark(const BatchData& b, const int32_t*& mark, const PathState* p, float* rec) {
    if (rec != nullptr)
        for (int j = 0; j < K; ++j) rec[(mark - b.Marks) * K + j] = static_cast<float>(p[j].Capital);
    ++mark;
}

// Window: groups of days 13.. follow the window (FixedGroup = -1); otherwise they come from
// FixedGroup. FixedShares: the batch's ratio under test on every day. Wipe: one wipe-out draw
// per walked day from wipeSeed, which is left after the last one. rec: the capital on each mark.
template <bool Window, bool FixedShares, bool Wipe>
inline PathOutcome WalkPath(const BatchData& b, uint32_t pathSeed, uint32_t& wipeSeed, float* rec = nullptr) {
    static_assert(!(Window && FixedShares), "a fixed share comes only with a fixed group");
    PathState p{pathSeed, wipeSeed, b.Capital};
    PathOutcome out;
    const int32_t days = b.Days;
    const int32_t first = days < MaxWindow ? days : MaxWindow;
    int32_t d = 1;
    bool alive = true;
    const int32_t* mark = b.Marks;
    for (; alive && d <= first; ++d) alive = StepBaseDay<FixedShares, Wipe>(b, p, d);
    if constexpr (Window) {
        int k = 0;
        for (; alive && d <= days; ++d) {
            alive = StepWindowDay<Wipe>(b, p, k);
            if (++k == MaxWindow) k = 0;
            if (d == *mark) RecordMark<1>(b, mark, &p, rec);
        }
    } else if (days > MaxWindow) {
        const GroupSeries g = b.Groups[b.FixedGroup];
        for (; alive && d <= days; ++d) {
            alive = StepFixedGroupDay<Wipe>(b, p, g);
            if (d == *mark) RecordMark<1>(b, mark, &p, rec);
        }
    }
    wipeSeed = p.WipeSeed;
    if (alive) out.Capital = p.Capital;
    else out.BankruptDay = d - 1;
    return out;
}

// Walks lanes 0..active-1 side by side, lane j from pathSeed[j] and wipeSeed[j] (left after its
// last draw). With stopAfterEarly, a lane that goes bankrupt before the last day ends the walk
// of every lane after it (their results are then of no use to the caller and left unfinished).
// rec: the lanes' capitals on each mark, K to a row.
template <int K, bool Window, bool FixedShares, bool Wipe>
inline void WalkLanes(const BatchData& b, const uint32_t (&pathSeed)[K], uint32_t (&wipeSeed)[K], int active,
                      bool stopAfterEarly, PathOutcome (&out)[K], float* rec = nullptr) {
    static_assert(!(Window && FixedShares), "a fixed share comes only with a fixed group");
    PathState p[K];
    for (int j = 0; j < K; ++j) {
        p[j] = PathState{pathSeed[j], wipeSeed[j], b.Capital};
        out[j] = PathOutcome{};
    }
    const int32_t days = b.Days;
    uint32_t alive = active >= 32 ? ~0u : (1u << active) - 1u;
    auto bankrupt = [&](int j, int32_t d) {
        out[j].BankruptDay = d;
        alive &= ~(1u << j);
        if (stopAfterEarly && d < days) alive &= (1u << j) - 1u;
    };
    const int32_t first = days < MaxWindow ? days : MaxWindow;
    for (int32_t d = 1; d <= first && alive != 0; ++d)
        for (int j = 0; j < K; ++j)
            if ((alive >> j & 1u) && !StepBaseDay<FixedShares, Wipe>(b, p[j], d)) bankrupt(j, d);
    // While every lane lives (the common case) all lanes step without a test of their own;
    // the day a lane dies, its walk ends as in the careful loop. A lane already ended must not
    // step again: its generator state is the caller's next start.
    const uint32_t all = K >= 32 ? ~0u : (1u << K) - 1u;
    auto day = [&](int32_t d, auto step) {
        if (alive == all) {
            bool died = false;
            for (int j = 0; j < K; ++j) died |= !step(p[j]);
            if (died)
                for (int j = 0; j < K; ++j)
                    if ((alive >> j & 1u) && !(p[j].Capital > 0)) bankrupt(j, d);
        } else {
            for (int j = 0; j < K; ++j)
                if ((alive >> j & 1u) && !step(p[j])) bankrupt(j, d);
        }
    };
    const int32_t* mark = b.Marks;
    if constexpr (Window) {
        int k = 0;
        for (int32_t d = MaxWindow + 1; d <= days && alive != 0; ++d) {
            day(d, [&](PathState& q) { return StepWindowDay<Wipe>(b, q, k); });
            if (++k == MaxWindow) k = 0;
            if (d == *mark) RecordMark<K>(b, mark, p, rec);
        }
    } else if (days > MaxWindow) {
        const GroupSeries g = b.Groups[b.FixedGroup];
        for (int32_t d = MaxWindow + 1; d <= days && alive != 0; ++d) {
            day(d, [&](PathState& q) { return StepFixedGroupDay<Wipe>(b, q, g); });
            if (d == *mark) RecordMark<K>(b, mark, p, rec);
        }
    }
    for (int j = 0; j < K; ++j) {
        wipeSeed[j] = p[j].WipeSeed;
        if (out[j].BankruptDay == 0) out[j].Capital = p[j].Capital;
    }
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
