#include "cli/SessionSetup.h"

#include <atomic>
#include <cmath>
#include <memory>

#include "model/Dates.h"
#include "jobs/Session.h"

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

void ApplyCommonOptions(Session& s, const CommonOptions& c) {
    if (c.today) s.Run.NowSource = ClockOnDay(*c.today);
    if (c.threads) s.Engine.CpuCount = *c.threads;
    if (c.seed) {
        s.Engine.RandSeed = *c.seed;
        s.Run.TickSource = SeededTicks(*c.seed);
    }
}

}  // namespace morv::cli
