#include "engine/SplitBankruptByDay.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "engine/EngineState.h"
#include "engine/PathWalker.h"
#include "engine/SplitBankruptByDayAhead.h"
#include "engine/WideWalk.h"
#include "engine/WipeZeros.h"
#include "engine/Workers.h"
#include "model/RunControl.h"

namespace morv {

namespace {

constexpr int Lanes = 4;

// Phase 1: the bankruptcy day (0: none) of paths [first, end) walked with no wipe-out, K side by
// side (with the vector walk when Wide).
template <int K, bool Wide, bool Window>
bool WalkWithoutWipes(const RunControl& run, const BatchData& b, uint32_t seed, int32_t first, int32_t end,
                      std::vector<int32_t>& bankruptDay) {
    const int lanes = Wide ? WideLaneCount(b) : K;
    uint32_t ps[K] = {}, ws[K] = {};
    uint32_t next = AdvanceSeed(seed, static_cast<uint64_t>(first) * static_cast<uint64_t>(std::max(b.Days, 0)));
    for (int32_t p = first; p < end; p += lanes) {
        if (run.AppClosing.load(std::memory_order_relaxed)) return false;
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
        run.Work().Add(static_cast<int64_t>(active) * b.Days);
    }
    return true;
}

template <bool Window>
bool WalkWithoutWipes(const RunControl& run, const BatchData& b, uint32_t seed, int32_t first, int32_t end,
                      std::vector<int32_t>& bankruptDay) {
    if (WideLaneCount(b) > 0) return WalkWithoutWipes<WideMaxLanes, true, Window>(run, b, seed, first, end, bankruptDay);
    return WalkWithoutWipes<Lanes, false, Window>(run, b, seed, first, end, bankruptDay);
}

// The zero draws of the wipe-out stream: those up to Scanned as their parts are found (Wait(k)
// returns true once part k is, false once the run is stopped), and beyond it on demand.
template <class WaitPart>
struct ZeroIndex {
    uint32_t Seed;
    uint32_t N;
    const WipeZeroParts& Parts;
    int64_t Scanned;
    WaitPart Wait;
    std::vector<int64_t> Beyond;  // the zeros found past Scanned
    int64_t BeyondTo = 0;

    // Whether a draw in [from, to) of the stream is 0.
    bool Any(int64_t from, int64_t to) { return First(from, to) >= 0; }

    // The first draw in [from, to) of the stream that is 0, or -1.
    int64_t First(int64_t from, int64_t to) {
        if (from < Scanned) {
            const int32_t last = Parts.PartOf(std::min(to, Scanned) - 1);
            for (int32_t k = Parts.PartOf(from); k <= last; ++k) {
                // A part the stopped run has not found is not read; the run's result is dropped.
                if (!Wait(k)) return -1;
                const std::vector<int64_t>& z = Parts.Positions(k);
                auto it = std::lower_bound(z.begin(), z.end(), from);
                if (it != z.end() && *it < to) return *it;
            }
        }
        if (to <= Scanned) return -1;
        // A walk longer than the first scan: look further along the stream.
        if (to > std::max(Scanned, BeyondTo)) {
            const int64_t at = std::max(Scanned, BeyondTo);
            const int64_t upTo = to + (to - from) * 64;
            FindWipeZeros(Seed, N, at, upTo, Beyond);
            BeyondTo = upTo;
        }
        auto it = std::lower_bound(Beyond.begin(), Beyond.end(), std::max(from, Scanned));
        return it != Beyond.end() && *it < to ? *it : -1;
    }
};

// Phase 3: in path order, every path whose range of the wipe-out stream holds a zero is walked
// again with the real draws. A round takes the next few such paths at the offsets they have if
// the ones before them keep their walked days, and walks them side by side; the first one whose
// walked days change makes the offsets after it wrong, so the next round starts right after it.
// How many go side by side follows the share of changed paths seen so far: where most change
// (high shares), the paths beside the first are nearly always walked in vain.
// It runs on one thread (a re-walked path that goes bankrupt on another day ends its round, and
// that is most of them when the shares are high, so rounds spread over all threads would cost a
// barrier for about one path each), and it starts before the first walk has ended: ready(p)
// returns once path p's walk has, true, or false once the run is stopped.
template <class Zeros, class ReadyPath>
class WipePlacement {
public:
    WipePlacement(const BatchData& b, uint32_t seed, Zeros& zeros, std::vector<int32_t>& bankruptDay, ReadyPath ready)
        : b_(b), seed_(seed), zeros_(zeros), bankruptDay_(bankruptDay), ready_(ready) {}

    // Offsets up to the next path that holds a zero, then the round's paths: as many as the
    // side-by-side walk has lanes; false when done.
    bool NextRound() {
        const auto n = static_cast<int64_t>(bankruptDay_.size());
        while (next_ < n && !stopped_ && !zeros_.Any(offset_, offset_ + WalkedOf(next_))) offset_ += WalkedOf(next_++);
        if (stopped_) return false;
        round_.clear();
        int64_t at = offset_;
        const std::size_t lanes = Width();
        for (int64_t q = next_; q < n && round_.size() < lanes; ++q) {
            if (zeros_.Any(at, at + WalkedOf(q))) round_.push_back({q, at, {}});
            at += WalkedOf(q);
        }
        return !round_.empty();
    }

    // The share of taken paths whose walked days changed, with a weak prior of one in two.
    double Changes() const { return static_cast<double>(changed_ + 1) / static_cast<double>(accepted_ + 2); }

    // Walks the round's paths (at most Lanes) side by side.
    template <bool Window>
    void Walk() {
        if (round_.size() == 1) {
            Slot& c = round_[0];
            uint32_t ws = WipeSeedAt(c.Start);
            c.Outcome = WalkPath<Window, false, true>(b_, PathSeed(c.Path), ws);
        } else if (round_.size() == 2) {
            WalkRound<2, Window>();
        } else {
            WalkRound<Lanes, Window>();
        }
    }

    // Takes the round's results up to the first path whose walked days changed.
    void Accept() {
        for (const Slot& c : round_)
            if (Take(c.Path, c.Start, c.Outcome)) break;
    }

    // The total walked days, once NextRound has found no more paths.
    int64_t Total() const { return offset_; }

    // For the placement ahead: the phase-1 walked days of path p (false once stopped), the
    // first zero of [from, to) (-1: none), the seeds of a path and of an offset.
    bool Ready(int64_t p, int64_t& walked) {
        walked = WalkedOf(p);
        return !stopped_;
    }
    int64_t FirstZero(int64_t from, int64_t to) { return zeros_.First(from, to); }
    uint32_t WipeSeedAt(int64_t start) const { return AdvanceSeed(zeros_.Seed, static_cast<uint64_t>(start)); }
    uint32_t PathSeed(int64_t path) const {
        return AdvanceSeed(seed_, static_cast<uint64_t>(path) * static_cast<uint64_t>(b_.Days));
    }
    int64_t NextPath() const { return next_; }
    int64_t Offset() const { return offset_; }
    // Places a path walked at its final offset; whether its walked days changed.
    bool Take(int64_t path, int64_t start, const PathOutcome& o) {
        const int64_t before = WalkedOf(path);
        bankruptDay_[path] = o.BankruptDay;
        next_ = path + 1;
        offset_ = start + o.Walked(b_.Days);
        ++accepted_;
        if (o.Walked(b_.Days) == before) return false;
        ++changed_;
        return true;
    }
    // Once no path after the last taken holds a zero: where the walked days end.
    void Finish(int64_t total) {
        next_ = static_cast<int64_t>(bankruptDay_.size());
        offset_ = total;
    }

private:
    // How many paths a round takes: where most change, the paths beside the first are nearly
    // always walked in vain.
    std::size_t Width() const {
        const double changes = Changes();
        return changes > 0.5 ? 1 : changes > 0.25 ? 2 : Lanes;
    }
    struct Slot {
        int64_t Path;
        int64_t Start;
        PathOutcome Outcome;
    };
    // A path the stopped run has not walked is not read: its walk may still be writing it.
    int64_t WalkedOf(int64_t p) {
        if (!ready_(p)) {
            stopped_ = true;
            return b_.Days;
        }
        return bankruptDay_[p] > 0 ? bankruptDay_[p] : b_.Days;
    }
    template <int K, bool Window>
    void WalkRound() {
        const int active = static_cast<int>(round_.size());
        uint32_t ps[K], ws[K];
        for (int j = 0; j < K; ++j) {
            const Slot& c = round_[static_cast<std::size_t>(j < active ? j : 0)];
            ps[j] = PathSeed(c.Path);
            ws[j] = WipeSeedAt(c.Start);
        }
        PathOutcome out[K];
        WalkLanes<K, Window, false, true>(b_, ps, ws, active, false, out);
        for (int j = 0; j < active; ++j) round_[static_cast<std::size_t>(j)].Outcome = out[j];
    }

    const BatchData& b_;
    uint32_t seed_;
    Zeros& zeros_;
    std::vector<int32_t>& bankruptDay_;
    ReadyPath ready_;
    std::vector<Slot> round_;
    int64_t next_ = 0;    // the first path not yet placed
    int64_t offset_ = 0;  // its offset in the wipe-out stream
    int64_t accepted_ = 0;  // re-walked paths taken so far
    int64_t changed_ = 0;   // of them, those whose walked days changed
    bool stopped_ = false;
};

// Runs the rounds one after the other on the calling thread while the walks go on elsewhere,
// until they have ended (walksEnded()); false when stopped by closing.
template <bool Window, class Place, class Ended>
bool PlaceInWipeStream(const RunControl& run, Place& place, Ended walksEnded) {
    while (!walksEnded() && place.NextRound()) {
        place.template Walk<Window>();
        place.Accept();
        if (run.AppClosing.load()) return false;
    }
    return true;
}

template <bool Window>
bool Split(const RunControl& run, EngineState& engine, const BatchData& b, uint32_t seed, int32_t n,
           TArrayInt& bankruptByDay) {
    std::vector<int32_t> bankruptDay(static_cast<std::size_t>(n), 0);
    // Paths go out in small chunks, so a thread slowed by other work holds up no one. The zero
    // search runs in the same units (first), over the most the paths can walk (near the risk
    // limit they walk nearly all of it), and the calling thread places the paths in the wipe-out
    // stream as their walks come in, so no step waits for the whole of another.
    constexpr int32_t Chunk = 16 * Lanes;
    const int32_t chunks = (n + Chunk - 1) / Chunk;
    const int64_t most = b.Wipe ? static_cast<int64_t>(n) * std::max(b.Days, 0) : 0;
    WorkerPool& pool = PoolFor(engine);
    WipeZeroParts zeroParts(engine.RandSeed, b.UPROBankr, most, pool.Threads(), &run.AppClosing);
    const int32_t parts = b.Wipe ? zeroParts.Count() : 0;
    std::vector<std::atomic<bool>> walked(static_cast<std::size_t>(chunks));
    std::atomic<bool> stopped{false};
    std::atomic<int32_t> walkedChunks{0};
    auto unit = [&](int32_t u) {
        if (u < parts) return zeroParts.Find(u);
        const int32_t c = u - parts;
        if (!WalkWithoutWipes<Window>(run, b, seed, c * Chunk, std::min(n, (c + 1) * Chunk), bankruptDay)) stopped = true;
        walked[static_cast<std::size_t>(c)].store(true, std::memory_order_release);
        walkedChunks.fetch_add(1, std::memory_order_release);
    };
    // Waits by running units meanwhile, or by yielding to those that run elsewhere; false when
    // stopped by closing.
    auto await = [&](auto done) {
        while (!done()) {
            if (run.AppClosing.load(std::memory_order_relaxed)) return false;
            if (!pool.RunOne()) std::this_thread::yield();
        }
        return true;
    };
    auto waitPart = [&](int32_t k) { return await([&] { return zeroParts.Found(k); }); };
    int64_t readyUpTo = 0;  // paths below it have been walked
    auto readyPath = [&](int64_t p) {
        if (p < readyUpTo) return true;
        const auto c = static_cast<std::size_t>(p / Chunk);
        if (!await([&] { return walked[c].load(std::memory_order_acquire); })) return false;
        readyUpTo = std::min<int64_t>(n, static_cast<int64_t>(c + 1) * Chunk);
        return true;
    };
    ZeroIndex<decltype(waitPart)> zeros{engine.RandSeed, b.UPROBankr, zeroParts, most, waitPart, {}, 0};
    WipePlacement place(b, seed, zeros, bankruptDay, readyPath);
    bool placed = true;
    auto beside = [&] {
        if (b.Wipe)
            placed = PlaceInWipeStream<Window>(run, place, [&] { return walkedChunks.load(std::memory_order_acquire) == chunks; });
    };
    pool.RunBeside(parts + chunks, unit, beside);
    // The rest on all threads, unless most of the paths taken so far changed: then the paths
    // beside the first are nearly always walked in vain, and one at a time on the calling thread
    // costs less than handing each between threads.
    if (placed && !stopped && b.Wipe)
        placed = pool.Threads() >= 2 && place.Changes() <= 0.5
                     ? PlaceAhead<Window>(run, pool, b, place, n)
                     : PlaceInWipeStream<Window>(run, place, [] { return false; });
    if (stopped || !placed || run.AppClosing.load()) return false;
    if (b.Wipe) engine.RandSeed = AdvanceSeed(engine.RandSeed, static_cast<uint64_t>(place.Total()));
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

bool SplitBankruptByDay(const RunControl& run, EngineState& engine, const BatchData& b, uint32_t seed, int32_t n,
                        TArrayInt& bankruptByDay) {
    if (b.FixedGroup < 0) return Split<true>(run, engine, b, seed, n, bankruptByDay);
    return Split<false>(run, engine, b, seed, n, bankruptByDay);
}

}  // namespace morv
