#include "engine/SplitBankruptByDay.h"

#include <algorithm>
#include <atomic>
#include <vector>

#include "engine/PathWalker.h"
#include "engine/WideWalk.h"
#include "engine/WipeZeros.h"
#include "engine/Workers.h"
#include "model/Session.h"

namespace morv {

namespace {

constexpr int Lanes = 4;

// Phase 1: the bankruptcy day (0: none) of paths [first, end) walked with no wipe-out, K side by
// side (with the vector walk when Wide).
template <int K, bool Wide, bool Window>
bool WalkWithoutWipes(const Session& s, const BatchData& b, uint32_t seed, int32_t first, int32_t end,
                      std::vector<int32_t>& bankruptDay) {
    const int lanes = Wide ? WideLaneCount(b) : K;
    uint32_t ps[K] = {}, ws[K] = {};
    uint32_t next = AdvanceSeed(seed, static_cast<uint64_t>(first) * static_cast<uint64_t>(std::max(b.Days, 0)));
    for (int32_t p = first; p < end; p += lanes) {
        if (s.AppClosing.load(std::memory_order_relaxed)) return false;
        const int active = std::min(lanes, end - p);
        for (int j = 0; j < active; ++j) {
            ps[j] = next;
            next = b.DaysJump.Apply(next);
        }
        PathOutcome out[K];
        if constexpr (Wide)
            WalkWide<Window, false, false>(b, ps, ws, active, false, out);
        else
            WalkLanes<K, Window, false, false>(b, ps, ws, active, false, out);
        for (int j = 0; j < active; ++j) bankruptDay[p + j] = out[j].BankruptDay;
    }
    return true;
}

template <bool Window>
bool WalkWithoutWipes(const Session& s, const BatchData& b, uint32_t seed, int32_t first, int32_t end,
                      std::vector<int32_t>& bankruptDay) {
    if (WideLaneCount(b) > 0) return WalkWithoutWipes<WideMaxLanes, true, Window>(s, b, seed, first, end, bankruptDay);
    return WalkWithoutWipes<Lanes, false, Window>(s, b, seed, first, end, bankruptDay);
}

// The zero draws of the wipe-out stream, found up to Scanned and further on demand.
struct ZeroIndex {
    uint32_t Seed;
    uint32_t N;
    std::vector<int64_t> Zeros;
    int64_t Scanned;

    // Whether a draw in [from, to) of the stream is 0.
    bool Any(int64_t from, int64_t to) {
        if (to > Scanned) {
            // A walk longer than its first estimate: look further along the stream.
            const int64_t upTo = to + (to - from) * 64;
            FindWipeZeros(Seed, N, Scanned, upTo, Zeros);
            Scanned = upTo;
        }
        auto it = std::lower_bound(Zeros.begin(), Zeros.end(), from);
        return it != Zeros.end() && *it < to;
    }
};

// Phase 3: in path order, every path whose range of the wipe-out stream holds a zero is walked
// again with the real draws. A round takes the next Lanes such paths at the offsets they have if
// the ones before them keep their walked days, and walks them side by side; the first one whose
// walked days change makes the offsets after it wrong, so the next round starts right after it.
// It runs on one thread: a re-walked path that goes bankrupt on another day ends its round, and
// that is most of them when the shares are high, so rounds spread over all workers cost a
// barrier for about one path each.
class WipePlacement {
public:
    WipePlacement(const BatchData& b, uint32_t seed, ZeroIndex& zeros, std::vector<int32_t>& bankruptDay)
        : b_(b), seed_(seed), zeros_(zeros), bankruptDay_(bankruptDay) {}

    // Offsets up to the next path that holds a zero, then the round's paths; false when done.
    bool NextRound() {
        const auto n = static_cast<int64_t>(bankruptDay_.size());
        while (next_ < n && !zeros_.Any(offset_, offset_ + WalkedOf(next_))) offset_ += WalkedOf(next_++);
        round_.clear();
        int64_t at = offset_;
        for (int64_t q = next_; q < n && round_.size() < Lanes; ++q) {
            if (zeros_.Any(at, at + WalkedOf(q))) round_.push_back({q, at, {}});
            at += WalkedOf(q);
        }
        return !round_.empty();
    }

    // Walks the round's paths side by side.
    template <bool Window>
    void Walk() {
        const int active = static_cast<int>(round_.size());
        uint32_t ps[Lanes], ws[Lanes];
        for (int j = 0; j < Lanes; ++j) {
            const Slot& c = round_[static_cast<std::size_t>(j < active ? j : 0)];
            ps[j] = AdvanceSeed(seed_, static_cast<uint64_t>(c.Path) * static_cast<uint64_t>(b_.Days));
            ws[j] = AdvanceSeed(zeros_.Seed, static_cast<uint64_t>(c.Start));
        }
        PathOutcome out[Lanes];
        WalkLanes<Lanes, Window, false, true>(b_, ps, ws, active, false, out);
        for (int j = 0; j < active; ++j) round_[static_cast<std::size_t>(j)].Outcome = out[j];
    }

    // Takes the round's results up to the first path whose walked days changed.
    void Accept() {
        for (const Slot& c : round_) {
            const int64_t before = WalkedOf(c.Path);
            bankruptDay_[c.Path] = c.Outcome.BankruptDay;
            next_ = c.Path + 1;
            offset_ = c.Start + c.Outcome.Walked(b_.Days);
            if (c.Outcome.Walked(b_.Days) != before) break;
        }
    }

    // The total walked days, once NextRound has found no more paths.
    int64_t Total() const { return offset_; }

private:
    struct Slot {
        int64_t Path;
        int64_t Start;
        PathOutcome Outcome;
    };
    int64_t WalkedOf(int64_t p) const { return bankruptDay_[p] > 0 ? bankruptDay_[p] : b_.Days; }

    const BatchData& b_;
    uint32_t seed_;
    ZeroIndex& zeros_;
    std::vector<int32_t>& bankruptDay_;
    std::vector<Slot> round_;
    int64_t next_ = 0;    // the first path not yet placed
    int64_t offset_ = 0;  // its offset in the wipe-out stream
};

// Runs the rounds one after the other; false when stopped by closing.
template <bool Window>
bool PlaceInWipeStream(const Session& s, WipePlacement& place) {
    while (place.NextRound()) {
        place.Walk<Window>();
        place.Accept();
        if (s.AppClosing.load()) return false;
    }
    return true;
}

template <bool Window>
bool Split(Session& s, const BatchData& b, uint32_t seed, int32_t n, TArrayInt& bankruptByDay) {
    std::vector<int32_t> bankruptDay(static_cast<std::size_t>(n), 0);
    // Paths go out in small chunks, so a thread slowed by other work holds up no one. The zero
    // search runs in the same units, over the most the paths can walk (near the risk limit they
    // walk nearly all of it), so no thread waits between the two.
    constexpr int32_t Chunk = 16 * Lanes;
    const int32_t chunks = (n + Chunk - 1) / Chunk;
    const int64_t most = b.Wipe ? static_cast<int64_t>(n) * std::max(b.Days, 0) : 0;
    WipeZeroParts zeroParts(s.RandSeed, b.UPROBankr, most, PoolFor(s).Threads(), &s.AppClosing);
    const int32_t parts = b.Wipe ? zeroParts.Count() : 0;
    std::atomic<bool> stopped{false};
    RunWorkers(s, parts + chunks, [&](int32_t u) {
        if (u < parts) return zeroParts.Find(u);
        const int32_t first = (u - parts) * Chunk;
        if (!WalkWithoutWipes<Window>(s, b, seed, first, std::min(n, first + Chunk), bankruptDay)) stopped = true;
    });
    if (stopped || s.AppClosing.load()) return false;

    if (b.Wipe) {
        ZeroIndex zeros{s.RandSeed, b.UPROBankr, zeroParts.Joined(), most};
        WipePlacement place(b, seed, zeros, bankruptDay);
        if (s.AppClosing.load() || !PlaceInWipeStream<Window>(s, place)) return false;
        s.RandSeed = AdvanceSeed(s.RandSeed, static_cast<uint64_t>(place.Total()));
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
