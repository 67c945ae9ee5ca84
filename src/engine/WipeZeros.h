#pragma once
// The places in a generator's stream where RandomBelow(seed, n) gives 0.
#include <atomic>
#include <cstdint>
#include <vector>

#include "engine/WorkerPool.h"

namespace morv {

// Positions j in [from, to) (0-based draw numbers) of the stream starting at seed whose draw is 0.
void FindWipeZeros(uint32_t seed, uint32_t n, int64_t from, int64_t to, std::vector<int64_t>& out);

// The search over [0, to) cut into parts, so that they can run as units beside other work.
class WipeZeroParts {
public:
    // A few parts per thread, so that a thread slowed by other work holds up no one. A part
    // ends early, incomplete, once *stop is set.
    WipeZeroParts(uint32_t seed, uint32_t n, int64_t to, int32_t threads, const std::atomic<bool>* stop = nullptr);
    int32_t Count() const { return static_cast<int32_t>(parts_.size()); }
    // Finds the zeros of one part; each part once, on any thread.
    void Find(int32_t part);
    // All positions in increasing order, once every part is found.
    std::vector<int64_t> Joined() const;

private:
    uint32_t seed_, n_;
    int64_t to_;
    const std::atomic<bool>* stop_;
    std::vector<std::vector<int64_t>> parts_;
};

// The same over [0, to), in parts taken by the pool's threads; positions in increasing order.
std::vector<int64_t> FindWipeZerosParallel(WorkerPool& pool, uint32_t seed, uint32_t n, int64_t to);

}  // namespace morv
