#pragma once
// Applies the common options to a fresh session: the clock, the tick count, the threads, the seed.
#include <cstdint>
#include <functional>

#include "cli/CommandLine.h"

namespace morv {
struct EngineState;
class RunControl;
}

namespace morv::cli {

// A tick count whose k-th read (k = 0, 1, ...) is (seed + 1000003 k) mod 2^32; safe across threads.
std::function<uint32_t()> SeededTicks(uint32_t seed);

// A clock on the given day at the current time of day.
std::function<double()> ClockOnDay(double day);

void ApplyCommonOptions(RunControl& run, EngineState& engine, const CommonOptions& c);

}  // namespace morv::cli
