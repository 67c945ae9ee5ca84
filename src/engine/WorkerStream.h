#pragma once
// The paths of one worker whose one generator serves, path after path, the path's draws and then
// its wipe-out draws: path k+1 starts where path k's last wipe-out draw left the generator. That
// place is known in advance only if path k walks every day, which most paths near the risk limit
// do. So several consecutive paths are walked side by side from the starts they would have if
// each path before them walked every day; the paths up to the first one that goes bankrupt early
// are right, the rest are walked again from the true start. How many paths go side by side
// follows the share of early bankruptcies seen so far, so that little work is thrown away.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/BatchData.h"
#include "engine/PathWalker.h"
#include "engine/WideWalk.h"
#include "model/RunControl.h"

namespace morv {

// A path's capitals on the batch's marks: mark y's is At[y * Stride]. At is null when the batch
// has no marks.
struct MarkedCapitals {
    const float* At = nullptr;
    int Stride = 1;
};

namespace stream_detail {

// Walks `active` (at most K) paths side by side from g, with the vector walk when Wide; returns
// how many are right and moves g past them.
template <int K, bool Wide, bool Window, bool FixedShares, bool Wipe, class Take>
int32_t WalkGroup(const BatchData& b, uint32_t& g, int32_t first, int32_t active, Take& take, float* rec) {
    const RandomJump survivor = Wipe ? b.DaysJump.Then(b.DaysJump) : b.DaysJump;
    uint32_t ps[K], ws[K];
    uint32_t start = g;
    for (int j = 0; j < K; ++j) {
        ps[j] = start;
        ws[j] = b.DaysJump.Apply(start);
        start = survivor.Apply(start);
    }
    PathOutcome out[K];
    if constexpr (Wide)
        WalkWide<Window, FixedShares, Wipe>(b, ps, ws, active, Wipe, out, rec);
    else
        WalkLanes<K, Window, FixedShares, Wipe>(b, ps, ws, active, Wipe, out, rec);
    int32_t j = 0;
    while (j < active) {
        take(first + j, out[j], MarkedCapitals{rec != nullptr ? rec + j : nullptr, K});
        ++j;
        if (Wipe && out[j - 1].Walked(b.Days) < b.Days) break;
    }
    g = Wipe ? ws[j - 1] : b.DaysJump.Apply(ps[j - 1]);
    return j;
}

}  // namespace stream_detail

// Walks paths 0..count-1 of the stream that starts at seed and calls take(k, outcome, capitals
// on the marks) for each in order. Stops early (between groups of paths) once AppClosing is set.
template <bool Window, bool FixedShares, bool Wipe, class Take>
void WalkWorkerStream(const RunControl& run, const BatchData& b, uint32_t seed, int32_t count, Take take) {
    using namespace stream_detail;
    std::vector<float> marked(static_cast<std::size_t>(b.MarkCount) * WideMaxLanes);
    float* rec = marked.empty() ? nullptr : marked.data();
    uint32_t g = seed;
    int32_t done = 0;
    int64_t early = 0;  // accepted paths that went bankrupt before the last day
    while (done < count) {
        if (run.AppClosing.load(std::memory_order_relaxed)) return;
        const int32_t left = count - done;
        // Expected early share with a weak prior of 1 in 20; without wipe-outs every start is known.
        const double q = Wipe ? static_cast<double>(early + 1) / static_cast<double>(done + 20) : 0.0;
        int32_t n = 0;
        auto counted = [&](int32_t k, const PathOutcome& o, MarkedCapitals m) {
            if (o.Walked(b.Days) < b.Days) ++early;
            take(k, o, m);
        };
        // The vector walk: as many lanes as pay, since the lanes after an early bankruptcy
        // are walked in vain.
        const int wide = q < 0.1 ? WideLaneCount(b) : q < 0.3 ? WideLaneCount(b) / 2 : 0;
        if (wide >= 4 && left >= 4)
            n = WalkGroup<WideMaxLanes, true, Window, FixedShares, Wipe>(b, g, done, std::min(wide, left), counted, rec);
        else if (q < 0.2 && left >= 4)
            n = WalkGroup<4, false, Window, FixedShares, Wipe>(b, g, done, 4, counted, rec);
        else if (left >= 2)
            // Even when most paths go bankrupt early, a second path beside the first costs
            // little: one path alone leaves the processor waiting most of the time.
            n = WalkGroup<2, false, Window, FixedShares, Wipe>(b, g, done, 2, counted, rec);
        else {
            uint32_t wipe = b.DaysJump.Apply(g);
            const uint32_t afterDraws = wipe;
            counted(done, WalkPath<Window, FixedShares, Wipe>(b, g, wipe, rec), MarkedCapitals{rec, 1});
            g = Wipe ? wipe : afterDraws;
            n = 1;
        }
        done += n;
        // Once per group of paths side by side: the share done costs the walk nothing.
        run.Work().Add(static_cast<int64_t>(n) * b.Days);
    }
}

}  // namespace morv
