#pragma once
// Applies the common options to a fresh session: the clock, the tick count, the threads.
#include <cstdint>
#include <functional>

#include "cli/CommandLine.h"

namespace morv {
class Session;
}

namespace morv::cli {

// A tick count whose k-th read (k = 0, 1, ...) is (seed + 1000003 k) mod 2^32; safe across threads.
std::function<uint32_t()> SeededTicks(uint32_t seed);

// A clock on the given day at the current time of day.
std::function<double()> ClockOnDay(double day);

void ApplyCommonOptions(Session& s, const CommonOptions& c);

}  // namespace morv::cli
