#pragma once
// The places in a generator's stream where RandomBelow(seed, n) gives 0.
#include <cstdint>
#include <vector>

#include "engine/WorkerPool.h"

namespace morv {

// Positions j in [from, to) (0-based draw numbers) of the stream starting at seed whose draw is 0.
void FindWipeZeros(uint32_t seed, uint32_t n, int64_t from, int64_t to, std::vector<int64_t>& out);

// The same over [0, to), in parts taken by the pool's threads; positions in increasing order.
std::vector<int64_t> FindWipeZerosParallel(WorkerPool& pool, uint32_t seed, uint32_t n, int64_t to);

}  // namespace morv
