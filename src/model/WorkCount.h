#pragma once
// The work of a calculation counted as the engine does it, in path-days (paths times the days of
// each path): the workers add to it per group of paths, and the front ends read from it how much
// of the planned work is done.
#include <atomic>
#include <cstdint>
#include <optional>
#include <vector>

#include "model/Types.h"

namespace morv {

class WorkCount {
public:
    void Add(int64_t pathDays) { done_.fetch_add(pathDays, std::memory_order_relaxed); }
    // Every path-day walked since the count was made; only ever grows.
    int64_t Done() const { return done_.load(std::memory_order_relaxed); }

private:
    std::atomic<int64_t> done_{0};
};

// What a step of a calculation does.
enum class WorkKind {
    Search,    // a ratio search, whose every probe walks Paths paths of Days
    Weighted,  // the death-weighted simulation of Paths paths of Days, on one stream
    Ev,        // the EV's paths, on every thread, then their percentiles
};

// One step of a calculation, as the work it will do.
struct WorkStep {
    WorkKind Kind = WorkKind::Weighted;
    int64_t Paths = 0;
    int32_t Days = 0;
    // A search's: the probes that bring a point of its grid to all its simulations, which ends it.
    int32_t ProbesToEnd = 5;
    int64_t PathDays() const { return Paths * Days; }
};

// What a calculation tells its front end at its start so that the share done and the time left can
// follow it: its steps (one per step line "Calculate k / n ...", or the one step of a case without
// step lines), the count the engine adds to and where it stood then, the shares the profile's
// last search found (which groups a new search will likely visit), if any, and the threads the
// engine's batches are spread over.
struct ProgressPlan {
    std::vector<WorkStep> Steps;
    const WorkCount* Count = nullptr;
    int64_t CountAtStart = 0;
    std::optional<GroupArray> Expected;
    int Threads = 1;
};

}  // namespace morv
