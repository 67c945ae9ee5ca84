#pragma once
// The paths of one long simulation counted as they are walked: the workers add to it, and the
// front ends read from it the share of the simulation done while no log line tells it.
#include <atomic>
#include <cstdint>
#include <optional>
#include <vector>

namespace morv {

class WorkCount {
public:
    // A simulation of `total` paths begins; 0 counts nothing.
    void Begin(int64_t total) {
        done_.store(0, std::memory_order_relaxed);
        total_.store(total, std::memory_order_relaxed);
    }
    void End() { Begin(0); }
    void Add(int64_t paths) { done_.fetch_add(paths, std::memory_order_relaxed); }
    // The share of the paths walked; nullopt while nothing is counted.
    std::optional<double> Share() const {
        const int64_t total = total_.load(std::memory_order_relaxed);
        if (total <= 0) return std::nullopt;
        const double share = static_cast<double>(done_.load(std::memory_order_relaxed)) / static_cast<double>(total);
        return share < 1 ? share : 1.0;
    }

private:
    std::atomic<int64_t> done_{0};
    std::atomic<int64_t> total_{0};
};

// Counts one simulation from here to the end of the scope.
class CountedPaths {
public:
    CountedPaths(WorkCount& count, int64_t total) : count_(count) { count_.Begin(total); }
    ~CountedPaths() { count_.End(); }
    CountedPaths(const CountedPaths&) = delete;
    CountedPaths& operator=(const CountedPaths&) = delete;

private:
    WorkCount& count_;
};

// What a calculation tells its front end at its start so that the share done can follow it: the
// relative cost of each of its steps (empty: steps of equal cost), and the count that moves the
// current step while it simulates (null: the log lines alone move it).
struct ProgressPlan {
    std::vector<double> StepCosts;
    const WorkCount* Count = nullptr;
};

}  // namespace morv
