#include "engine/SplitBankruptByDay.h"

#include <algorithm>
#include <vector>

#include "engine/PathWalker.h"
#include "engine/WipeZeros.h"
#include "engine/Workers.h"
#include "model/Session.h"

namespace morv {

namespace {

constexpr int Lanes = 4;

// Phase 1: the bankruptcy day (0: none) of paths [first, end) walked with no wipe-out.
template <bool Window>
bool WalkWithoutWipes(const Session& s, const BatchData& b, uint32_t seed, int32_t first, int32_t end,
                      std::vector<int32_t>& bankruptDay) {
    uint32_t ps[Lanes], ws[Lanes] = {};
    uint32_t next = AdvanceSeed(seed, static_cast<uint64_t>(first) * static_cast<uint64_t>(std::max(b.Days, 0)));
    for (int32_t p = first; p < end; p += Lanes) {
        if (s.AppClosing.load(std::memory_order_relaxed)) return false;
        const int active = std::min(Lanes, end - p);
        for (int j = 0; j < Lanes; ++j) {
            ps[j] = next;
            next = b.DaysJump.Apply(next);
        }
        PathOutcome out[Lanes];
        WalkLanes<Lanes, Window, false, false>(b, ps, ws, active, false, out);
        for (int j = 0; j < active; ++j) bankruptDay[p + j] = out[j].BankruptDay;
    }
    return true;
}

// Phase 3: walks every path whose range of the wipe-out stream holds a zero again with the
// real draws, in path order. Returns the total walked days, the offset after the last path.
template <bool Window>
int64_t PlaceInWipeStream(const BatchData& b, uint32_t seed, uint32_t wipeSeed, std::vector<int64_t>& zeros,
                          int64_t scanned, std::vector<int32_t>& bankruptDay) {
    const int32_t days = b.Days;
    int64_t offset = 0;
    std::size_t z = 0;
    for (std::size_t p = 0; p < bankruptDay.size(); ++p) {
        int64_t walked = bankruptDay[p] > 0 ? bankruptDay[p] : days;
        if (offset + walked > scanned) {
            // A walk longer than its first estimate: look further along the stream.
            const int64_t to = offset + walked + static_cast<int64_t>(days) * 64;
            FindWipeZeros(wipeSeed, b.UPROBankr, scanned, to, zeros);
            scanned = to;
        }
        while (z < zeros.size() && zeros[z] < offset) ++z;
        if (z < zeros.size() && zeros[z] < offset + walked) {
            const uint32_t ps = AdvanceSeed(seed, static_cast<uint64_t>(p) * static_cast<uint64_t>(days));
            uint32_t ws = AdvanceSeed(wipeSeed, static_cast<uint64_t>(offset));
            const PathOutcome o = WalkPath<Window, false, true>(b, ps, ws);
            bankruptDay[p] = o.BankruptDay;
            walked = o.Walked(days);
        }
        offset += walked;
    }
    return offset;
}

template <bool Window>
bool Split(Session& s, const BatchData& b, uint32_t seed, int32_t n, TArrayInt& bankruptByDay) {
    const int32_t workers = std::min(std::max(s.CpuCount, 1), std::max(n / Lanes, 1));
    std::vector<int32_t> bankruptDay(static_cast<std::size_t>(n), 0);
    std::vector<char> finished(static_cast<std::size_t>(workers), 0);
    RunWorkers(workers, [&](int32_t k) {
        const int32_t first = static_cast<int32_t>(int64_t{n} * k / workers);
        const int32_t end = static_cast<int32_t>(int64_t{n} * (k + 1) / workers);
        finished[k] = WalkWithoutWipes<Window>(s, b, seed, first, end, bankruptDay) ? 1 : 0;
    });
    if (std::find(finished.begin(), finished.end(), 0) != finished.end()) return false;

    if (b.Wipe) {
        int64_t walked = 0;
        for (int32_t d : bankruptDay) walked += d > 0 ? d : b.Days;
        std::vector<int64_t> zeros = FindWipeZerosParallel(s.RandSeed, b.UPROBankr, walked, workers);
        if (s.AppClosing.load()) return false;
        const int64_t total = PlaceInWipeStream<Window>(b, seed, s.RandSeed, zeros, walked, bankruptDay);
        s.RandSeed = AdvanceSeed(s.RandSeed, static_cast<uint64_t>(total));
    }
    for (int32_t d : bankruptDay)
        if (d > 0) ++bankruptByDay[d];
    return true;
}

}  // namespace

bool SplitBankruptByDayPays(const BatchData& b) {
    if (!b.Wipe) return true;
    // About 1 - exp(-Days / UPROBankr) of the paths hold a zero and are walked twice.
    return b.UPROBankr > 64 && static_cast<int64_t>(b.Days) < static_cast<int64_t>(b.UPROBankr);
}

bool SplitBankruptByDay(Session& s, const BatchData& b, uint32_t seed, int32_t n, TArrayInt& bankruptByDay) {
    if (b.FixedGroup < 0) return Split<true>(s, b, seed, n, bankruptByDay);
    return Split<false>(s, b, seed, n, bankruptByDay);
}

}  // namespace morv
