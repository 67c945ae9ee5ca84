#include "cli/SessionSetup.h"

#include <atomic>
#include <cmath>
#include <memory>

#include "model/Dates.h"
#include "engine/EngineState.h"
#include "model/RunControl.h"

namespace morv::cli {

std::function<uint32_t()> SeededTicks(uint32_t seed) {
    auto reads = std::make_shared<std::atomic<uint32_t>>(0);
    // Unsigned arithmetic wraps, which is the reduction mod 2^32.
    return [seed, reads] { return seed + 1000003u * reads->fetch_add(1); };
}

std::function<double()> ClockOnDay(double day) {
    return [day] {
        double now = SystemNow();
        return day + (now - std::floor(now));
    };
}

void ApplyCommonOptions(RunControl& run, EngineState& engine, const CommonOptions& c) {
    if (c.today) run.NowSource = ClockOnDay(*c.today);
    if (c.threads) {
        engine.CpuCount = *c.threads;
        engine.EngineThreads = *c.threads;
    }
    if (c.workers) engine.CpuCount = *c.workers;
    if (c.seed) {
        engine.RandSeed = *c.seed;
        run.TickSource = SeededTicks(*c.seed);
    }
}

}  // namespace morv::cli
