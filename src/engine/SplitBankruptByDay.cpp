#include "engine/SplitBankruptByDay.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "engine/EngineState.h"
#include "engine/PathWalker.h"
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

// The zero draws of the wipe-out stream: those up to Scanned as their parts are found (wait(k)
// returns once part k is), and beyond it on demand.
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
    bool Any(int64_t from, int64_t to) {
        if (from < Scanned) {
            const int32_t last = Parts.PartOf(std::min(to, Scanned) - 1);
            for (int32_t k = Parts.PartOf(from); k <= last; ++k) {
                Wait(k);
                const std::vector<int64_t>& z = Parts.Positions(k);
                auto it = std::lower_bound(z.begin(), z.end(), from);
                if (it != z.end() && *it < to) return true;
            }
        }
        if (to <= Scanned) return false;
        // A walk longer than the first scan: look further along the stream.
        if (to > std::max(Scanned, BeyondTo)) {
            const int64_t at = std::max(Scanned, BeyondTo);
            const int64_t upTo = to + (to - from) * 64;
            FindWipeZeros(Seed, N, at, upTo, Beyond);
            BeyondTo = upTo;
        }
        auto it = std::lower_bound(Beyond.begin(), Beyond.end(), std::max(from, Scanned));
        return it != Beyond.end() && *it < to;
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
    // side-by-side walk has lanes, or with wide, up to `most` for a round spread over threads;
    // false when done.
    bool NextRound(bool wide = false, std::size_t most = Lanes) {
        const auto n = static_cast<int64_t>(bankruptDay_.size());
        while (next_ < n && !stopped_ && !zeros_.Any(offset_, offset_ + WalkedOf(next_))) offset_ += WalkedOf(next_++);
        if (stopped_) return false;
        round_.clear();
        int64_t at = offset_;
        const std::size_t lanes = std::min(most, wide ? WideWidth() : Width());
        for (int64_t q = next_; q < n && round_.size() < lanes; ++q) {
            if (zeros_.Any(at, at + WalkedOf(q))) round_.push_back({q, at, {}});
            at += WalkedOf(q);
        }
        return !round_.empty();
    }

    // How many paths a round on one thread takes: where most change, the paths beside the first
    // are nearly always walked in vain.
    std::size_t Width() const {
        const double changes = Changes();
        return changes > 0.5 ? 1 : changes > 0.25 ? 2 : Lanes;
    }
    // On all threads, about twice as many as are taken on average before one changes: most of
    // the round's paths count, and the paths walked in vain stay about as many as those kept.
    // Where most change, one path on the calling thread costs less than a round on the pool.
    std::size_t WideWidth() const {
        const double changes = Changes();
        return changes > 0.5 ? 1 : static_cast<std::size_t>(2.0 / changes);
    }
    // The share of taken paths whose walked days changed, with a weak prior of one in two.
    double Changes() const { return static_cast<double>(changed_ + 1) / static_cast<double>(accepted_ + 2); }
    std::size_t RoundSize() const { return round_.size(); }

    // Walks the round's paths side by side.
    template <bool Window>
    void Walk() {
        for (std::size_t first = 0; first < round_.size(); first += Lanes)
            WalkSlots<Window>(first, std::min<std::size_t>(Lanes, round_.size() - first));
    }

    // Walks the round's paths [first, first + count), count at most Lanes, side by side; calls
    // for parts that do not overlap may run on different threads.
    template <bool Window>
    void WalkSlots(std::size_t first, std::size_t count) {
        if (count == 1) {
            Slot& c = round_[first];
            uint32_t ws = AdvanceSeed(zeros_.Seed, static_cast<uint64_t>(c.Start));
            c.Outcome = WalkPath<Window, false, true>(b_, PathSeedOf(c), ws);
        } else if (count == 2) {
            WalkRound<2, Window>(first, count);
        } else {
            WalkRound<Lanes, Window>(first, count);
        }
    }

    // Takes the round's results up to the first path whose walked days changed.
    void Accept() {
        for (const Slot& c : round_) {
            const int64_t before = WalkedOf(c.Path);
            bankruptDay_[c.Path] = c.Outcome.BankruptDay;
            next_ = c.Path + 1;
            offset_ = c.Start + c.Outcome.Walked(b_.Days);
            ++accepted_;
            if (c.Outcome.Walked(b_.Days) != before) {
                ++changed_;
                break;
            }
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
    int64_t WalkedOf(int64_t p) {
        if (!ready_(p)) stopped_ = true;
        return bankruptDay_[p] > 0 ? bankruptDay_[p] : b_.Days;
    }
    uint32_t PathSeedOf(const Slot& c) const {
        return AdvanceSeed(seed_, static_cast<uint64_t>(c.Path) * static_cast<uint64_t>(b_.Days));
    }

    template <int K, bool Window>
    void WalkRound(std::size_t first, std::size_t count) {
        const int active = static_cast<int>(count);
        uint32_t ps[K], ws[K];
        for (int j = 0; j < K; ++j) {
            const Slot& c = round_[first + static_cast<std::size_t>(j < active ? j : 0)];
            ps[j] = PathSeedOf(c);
            ws[j] = AdvanceSeed(zeros_.Seed, static_cast<uint64_t>(c.Start));
        }
        PathOutcome out[K];
        WalkLanes<K, Window, false, true>(b_, ps, ws, active, false, out);
        for (int j = 0; j < active; ++j) round_[first + static_cast<std::size_t>(j)].Outcome = out[j];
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

// The rounds left once the walks have ended, each spread over the pool's threads (a few paths
// side by side to a unit), so that the other threads do not wait on the calling one; false
// when stopped by closing.
template <bool Window, class Place>
bool PlaceWide(const RunControl& run, WorkerPool& pool, Place& place) {
    const auto threads = static_cast<std::size_t>(pool.Threads());
    const std::size_t most = threads < 2 ? Lanes : Lanes * threads;
    // Rounds on the pool follow each other after a few microseconds on the calling thread, so
    // its threads stay awake from the first one on (not while the paths go one at a time here).
    struct Awake {
        WorkerPool& pool;
        bool on = false;
        void Keep() {
            if (!on) pool.StayAwake();
            on = true;
        }
        ~Awake() {
            if (on) pool.MaySleep();
        }
    } awake{pool};
    while (place.NextRound(threads >= 2, most)) {
        const std::size_t size = place.RoundSize();
        if (size == 1 || threads < 2) {
            place.template Walk<Window>();
        } else {
            const std::size_t per = size <= threads ? 1 : size <= 2 * threads ? 2 : Lanes;
            auto unit = [&](int32_t u) {
                const std::size_t first = static_cast<std::size_t>(u) * per;
                place.template WalkSlots<Window>(first, std::min(per, size - first));
            };
            awake.Keep();
            pool.Run(static_cast<int32_t>((size + per - 1) / per), unit);
        }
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
    auto waitPart = [&](int32_t k) { await([&] { return zeroParts.Found(k); }); };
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
    if (placed && !stopped && b.Wipe) placed = PlaceWide<Window>(run, pool, place);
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
