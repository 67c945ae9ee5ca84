#pragma once
// A path's walk that stops after any day and goes on later from there. A re-walked path's days
// before its first wipe-out draw that gives 0 are those of its walk without wipe-outs, day for
// day, so its re-walk can start from a state kept on that walk. The steps are WalkPath's, in the
// same order: the same results bit for bit.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/BatchData.h"
#include "engine/PathWalker.h"

namespace morv {

struct PathCursor {
    PathState State;
    int32_t Day = 0;  // the days walked
};

// K paths side by side, all of them at day from: the lanes set in alive walk days from + 1 .. to
// (to at most b.Days); with Wipe, one wipe-out draw a day from each lane's State.WipeSeed. A lane
// that goes bankrupt leaves alive with its Day the bankruptcy day. No marks are recorded.
template <int K, bool Window, bool Wipe>
inline void WalkCursorsTo(const BatchData& b, PathCursor (&c)[K], uint32_t& alive, int32_t from, int32_t to) {
    int32_t d = from;
    auto day = [&](auto step) {
        ++d;
        for (int j = 0; j < K; ++j)
            if ((alive >> j & 1u) && !step(c[j].State)) {
                c[j].Day = d;
                alive &= ~(1u << j);
            }
    };
    const int32_t base = std::min(to, MaxWindow);
    while (d < base && alive != 0) day([&](PathState& p) { return StepBaseDay<false, Wipe>(b, p, d); });
    if constexpr (Window) {
        int k = d % MaxWindow;  // the ring slot of the day twelve before day d + 1
        while (d < to && alive != 0) {
            day([&](PathState& p) { return StepWindowDay<Wipe>(b, p, k); });
            if (++k == MaxWindow) k = 0;
        }
    } else {
        const GroupSeries g = b.Groups[b.FixedGroup];
        while (d < to && alive != 0) day([&](PathState& p) { return StepFixedGroupDay<Wipe>(b, p, g); });
    }
    for (int j = 0; j < K; ++j)
        if (alive >> j & 1u) c[j].Day = to;
}

// One path: walks days c.Day + 1 .. to; false when it goes bankrupt, on day c.Day.
template <bool Window, bool Wipe>
inline bool WalkCursorTo(const BatchData& b, PathCursor& c, int32_t to) {
    PathCursor one[1] = {c};
    uint32_t alive = 1;
    WalkCursorsTo<1, Window, Wipe>(b, one, alive, c.Day, to);
    c = one[0];
    return alive != 0;
}

// Of states kept by day (ascending), the last one a walk whose first wiped-out day is day + 1
// may start from (Day at most day); null when there is none.
inline const PathCursor* LastKeptBy(const std::vector<PathCursor>& kept, int32_t day) {
    auto after = std::upper_bound(kept.begin(), kept.end(), day, [](int32_t d, const PathCursor& c) { return d < c.Day; });
    return after == kept.begin() ? nullptr : &*(after - 1);
}

}  // namespace morv
