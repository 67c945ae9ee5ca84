#pragma once
// The placement of the re-walked paths in the wipe-out stream once the walks without wipe-outs
// have ended, on all of the pool's threads (see SplitBankruptByDay.h).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/BatchData.h"
#include "engine/PathWalker.h"
#include "engine/SplitBankruptByDayWalk.h"
#include "engine/WorkerPool.h"
#include "model/RunControl.h"

namespace morv {

// Once the walks have ended, the rest of the placement on all threads without rounds. The next
// paths that hold a zero at the offsets they have if the unfinished ones before them keep their
// walked days (and the finished ones what they found) are walked by whichever thread is free,
// one path each, the first in path order first. A path whose walked days change moves the
// offsets after it: the paths taken there are dropped (a walk of one still going on is ignored
// when it ends) and taken again at their new offsets. So a changed path starts the next ones as
// soon as it ends, not once the slowest path of its round has, and no thread waits for a round.
// A walk keeps the path's states of the days before its first zero (they do not depend on the
// offset), and a path taken again starts from the last of them before its new first zero. The
// walk of a dropped path ends within KeepEvery days.
// A lock held for microseconds by threads that come for it together (a change frees many at
// once): a std::mutex would put the waiters to sleep, and a wake-up costs far more here than the
// hold, so the waiters spin.
class SpinLock {
public:
    void lock() {
        while (held_.exchange(true, std::memory_order_acquire))
            while (held_.load(std::memory_order_relaxed)) std::this_thread::yield();
    }
    bool try_lock() { return !held_.exchange(true, std::memory_order_acquire); }
    void unlock() { held_.store(false, std::memory_order_release); }

private:
    std::atomic<bool> held_{false};
};

template <bool Window, class Place>
class AheadPlacement {
public:
    AheadPlacement(const BatchData& b, Place& place, int64_t paths, int32_t threads)
        : b_(b), place_(place), paths_(paths), threads_(threads), scanPath_(place.NextPath()),
          scanAt_(place.Offset()) {
        std::lock_guard lock(m_);
        Extend();
        EndIfPlaced();
    }

    // One thread's share: walks the paths taken until all are placed or the run is stopped.
    void Work(const RunControl& run) {
        std::unique_lock lock(m_);
        while (!ended_.load(std::memory_order_relaxed)) {
            if (run.AppClosing.load(std::memory_order_relaxed)) {
                stopped_ = true;
                ended_ = true;
                break;
            }
            Slot* s = FirstWaiting();
            if (s == nullptr) {
                AwaitSlot(lock);
                continue;
            }
            if (Grouped() && !kept_.contains(s->Path)) {
                WalkGroup(lock, s);
                continue;
            }
            s->State = SlotState::Walking;
            --waiting_;
            const Slot slot = *s;
            PathCursor c = StartOf(slot);
            lock.unlock();
            std::vector<PathCursor> kept;
            const PathOutcome o = WalkFrom(slot, c, kept);
            lock.lock();
            Keep(slot.Path, std::move(kept));
            Walked(slot.Id, o);
        }
        cv_.notify_all();
    }

    bool Stopped() const { return stopped_; }

private:
    enum class SlotState { Waiting, Walking, Done };
    struct Slot {
        int64_t Path;
        int64_t Start;
        int32_t FirstZero;  // the day before the first wiped-out one (the zero's place in the range)
        int64_t Id;
        SlotState State;
        PathOutcome Outcome;
        std::shared_ptr<std::atomic<bool>> Dropped;  // set when the slot is dropped: its walk may end
    };
    // A little longer than a wake-up costs here (see WorkerPool).
    static constexpr int32_t SpinMicros = 200;
    static constexpr int GroupLanes = 4;
    // Days between the kept states of a walk: a path taken again walks at most these again.
    static constexpr int32_t KeepEvery = 256;

    Slot* FirstWaiting() {
        if (waiting_.load(std::memory_order_relaxed) == 0) return nullptr;
        for (Slot& s : ahead_)
            if (s.State == SlotState::Waiting) return &s;
        return nullptr;
    }

    // Spins a little for the next path (a path taken after a change comes within microseconds,
    // a wake-up costs more here), then sleeps until one is taken; the timeout watches closing.
    void AwaitSlot(std::unique_lock<SpinLock>& lock) {
        lock.unlock();
        const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(SpinMicros);
        while (waiting_.load(std::memory_order_relaxed) == 0 && !ended_.load(std::memory_order_relaxed) &&
               std::chrono::steady_clock::now() < until)
            std::this_thread::yield();
        lock.lock();
        if (waiting_.load(std::memory_order_relaxed) != 0 || ended_.load(std::memory_order_relaxed)) return;
        ++sleepers_;
        cv_.wait_for(lock, std::chrono::milliseconds(2));
        --sleepers_;
    }

    // Where few change (Grouped()), the first waiting path and the next ones with no state
    // kept, up to GroupLanes, walked side by side from day 0: more paths a second on each
    // thread. As a lone walk, a lane keeps its states before its first zero and ends within
    // KeepEvery days once its path is dropped: a group walked to the end in vain would hold its
    // thread from the paths taken again after a change, and they would start from day 0.
    void WalkGroup(std::unique_lock<SpinLock>& lock, Slot* first) {
        Slot group[GroupLanes];
        int active = 0;
        for (auto it = ahead_.begin() + (first - ahead_.data()); it != ahead_.end() && active < GroupLanes; ++it) {
            if (it->State != SlotState::Waiting || kept_.contains(it->Path)) continue;
            it->State = SlotState::Walking;
            --waiting_;
            group[active++] = *it;
        }
        PathCursor c[GroupLanes];
        for (int j = 0; j < active; ++j)
            c[j] = PathCursor{PathState{place_.PathSeed(group[j].Path), place_.WipeSeedAt(group[j].Start), b_.Capital}, 0};
        lock.unlock();
        std::vector<PathCursor> kept[GroupLanes];
        uint32_t alive = (1u << active) - 1u, bankrupt = 0;
        int32_t day = 0;
        while (alive != 0 && day < b_.Days) {
            for (int j = 0; j < active; ++j)
                if (group[j].Dropped->load(std::memory_order_relaxed)) alive &= ~(1u << j);
            const int32_t to = std::min(b_.Days, (day / KeepEvery + 1) * KeepEvery);
            const uint32_t walking = alive;
            WalkCursorsTo<GroupLanes, Window, true>(b_, c, alive, day, to);
            bankrupt |= walking & ~alive;
            day = to;
            // Up to its first zero a lane's state is that of its walk without wipe-outs (but
            // for the wipe-out seed, which a walk from it sets anew).
            for (int j = 0; j < active; ++j)
                if ((alive >> j & 1u) && day <= group[j].FirstZero) kept[j].push_back(c[j]);
        }
        lock.lock();
        for (int j = 0; j < active; ++j) {
            Keep(group[j].Path, std::move(kept[j]));
            // A dropped lane's result is of no use: Walked ignores it.
            Walked(group[j].Id, bankrupt >> j & 1u ? PathOutcome{c[j].Day, 0} : PathOutcome{0, c[j].State.Capital});
        }
    }

    // The last state kept for the slot's path on or before its first zero, else day 0.
    PathCursor StartOf(const Slot& s) const {
        auto it = kept_.find(s.Path);
        if (it != kept_.end())
            if (const PathCursor* c = LastKeptBy(it->second, s.FirstZero)) return *c;
        return PathCursor{PathState{place_.PathSeed(s.Path), 0, b_.Capital}, 0};
    }

    // Walks without wipe-outs up to the first zero, keeping the states on the way, then with them;
    // ends early (with a result of no use) once the slot is dropped.
    PathOutcome WalkFrom(const Slot& s, PathCursor& c, std::vector<PathCursor>& kept) const {
        auto blockEnd = [&](int32_t most) { return std::min(most, (c.Day / KeepEvery + 1) * KeepEvery); };
        auto dropped = [&] { return s.Dropped->load(std::memory_order_relaxed); };
        PathOutcome out;
        bool alive = true;
        while (alive && c.Day < s.FirstZero) {
            if (dropped()) return out;
            alive = WalkCursorTo<Window, false>(b_, c, blockEnd(s.FirstZero));
            if (alive) kept.push_back(c);
        }
        if (alive) c.State.WipeSeed = place_.WipeSeedAt(s.Start + c.Day);
        while (alive && c.Day < b_.Days) {
            if (dropped()) return out;
            alive = WalkCursorTo<Window, true>(b_, c, blockEnd(b_.Days));
        }
        if (alive) out.Capital = c.State.Capital;
        else out.BankruptDay = c.Day;
        return out;
    }

    // more: by day, as a walk keeps them. Moved in where the path has none yet: the copies
    // are made under the lock every thread waits for.
    void Keep(int64_t path, std::vector<PathCursor>&& more) {
        if (more.empty() || path < place_.NextPath()) return;
        std::vector<PathCursor>& k = kept_[path];
        if (k.empty()) {
            k = std::move(more);
            return;
        }
        const auto mid = static_cast<std::ptrdiff_t>(k.size());
        k.insert(k.end(), more.begin(), more.end());
        auto byDay = [](const PathCursor& x, const PathCursor& y) { return x.Day < y.Day; };
        std::inplace_merge(k.begin(), k.begin() + mid, k.end(), byDay);
        k.erase(std::unique(k.begin(), k.end(), [](const PathCursor& x, const PathCursor& y) { return x.Day == y.Day; }),
                k.end());
    }

    // About four times as many paths as are taken on average before one changes, at most one
    // per thread, or GroupLanes where they go side by side. The paths past the first that changes are walked in vain, but only
    // up to the change (their walks then end within KeepEvery days), and what they kept serves
    // when they are taken again; twice as many gave a fifth more wall time.
    std::size_t Width() const {
        const double changes = place_.Changes();
        const auto most = static_cast<std::size_t>(std::max(threads_, 1) * (Grouped() ? GroupLanes : 1));
        return std::clamp<std::size_t>(static_cast<std::size_t>(4.0 / changes), 1, most);
    }
    // Whether the paths taken before one changes are on average more than the threads: then
    // the walks, not the changes, bound the time, and paths side by side make more of each
    // thread (where fewer are taken, a path beside others is a path walked more slowly).
    bool Grouped() const { return place_.Changes() * threads_ < 1.0; }

    // Takes further paths that hold a zero until Width() are waiting or walking.
    void Extend() {
        std::size_t open = 0;
        for (const Slot& s : ahead_) open += s.State != SlotState::Done ? 1 : 0;
        const std::size_t width = Width();
        while (open < width && scanPath_ < paths_) {
            int64_t walked = 0;
            if (!place_.Ready(scanPath_, walked)) {
                stopped_ = true;
                ended_ = true;
                return;
            }
            const int64_t zero = place_.FirstZero(scanAt_, scanAt_ + walked);
            if (zero >= 0) {
                ahead_.push_back({scanPath_, scanAt_, static_cast<int32_t>(zero - scanAt_), nextId_++,
                                  SlotState::Waiting, {}, std::make_shared<std::atomic<bool>>(false)});
                ++open;
                ++waiting_;
                if (sleepers_ > 0) cv_.notify_one();
            }
            scanAt_ += walked;
            ++scanPath_;
        }
    }

    // A walk has ended: keeps its result unless its path was dropped meanwhile, drops what
    // follows a change, places the paths done in order and takes more.
    void Walked(int64_t id, const PathOutcome& o) {
        auto it = std::find_if(ahead_.begin(), ahead_.end(), [&](const Slot& s) { return s.Id == id; });
        if (it == ahead_.end()) return;
        it->State = SlotState::Done;
        it->Outcome = o;
        int64_t before = 0;
        if (!place_.Ready(it->Path, before)) {
            stopped_ = true;
            ended_ = true;
            return;
        }
        if (o.Walked(b_.Days) != before) {
            scanPath_ = it->Path + 1;
            scanAt_ = it->Start + o.Walked(b_.Days);
            for (auto later = it + 1; later != ahead_.end(); ++later) {
                if (later->State == SlotState::Waiting) --waiting_;
                later->Dropped->store(true, std::memory_order_relaxed);
            }
            ahead_.erase(it + 1, ahead_.end());
        }
        std::size_t done = 0;
        while (done < ahead_.size() && ahead_[done].State == SlotState::Done) {
            place_.Take(ahead_[done].Path, ahead_[done].Start, ahead_[done].Outcome);
            ++done;
        }
        ahead_.erase(ahead_.begin(), ahead_.begin() + static_cast<std::ptrdiff_t>(done));
        kept_.erase(kept_.begin(), kept_.lower_bound(place_.NextPath()));
        Extend();
        EndIfPlaced();
    }

    void EndIfPlaced() {
        if (!ahead_.empty() || scanPath_ < paths_ || stopped_) return;
        place_.Finish(scanAt_);
        ended_ = true;
        cv_.notify_all();
    }

    const BatchData& b_;
    Place& place_;
    const int64_t paths_;
    const int32_t threads_;
    SpinLock m_;
    std::condition_variable_any cv_;
    std::vector<Slot> ahead_;  // in path order
    std::map<int64_t, std::vector<PathCursor>> kept_;  // by path, the states by day
    int64_t scanPath_;         // the first path past the last taken
    int64_t scanAt_;           // its offset if the ones before keep their walked days
    int64_t nextId_ = 0;
    int32_t sleepers_ = 0;
    std::atomic<int32_t> waiting_{0};  // slots waiting for a thread
    std::atomic<bool> ended_{false};   // all placed, or stopped
    bool stopped_ = false;
};

// The rest of the placement with AheadPlacement, every thread of the pool working; false when
// stopped by closing.
template <bool Window, class Place>
bool PlaceAhead(const RunControl& run, WorkerPool& pool, const BatchData& b, Place& place, int64_t paths) {
    AheadPlacement<Window, Place> ahead(b, place, paths, pool.Threads());
    auto unit = [&](int32_t) { ahead.Work(run); };
    pool.Run(pool.Threads(), unit);
    return !ahead.Stopped() && !run.AppClosing.load();
}

}  // namespace morv
