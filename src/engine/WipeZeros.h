#pragma once
// The places in a generator's stream where RandomBelow(seed, n) gives 0.
#include <atomic>
#include <cstdint>
#include <vector>

#include "engine/SimdLevel.h"
#include "engine/WorkerPool.h"

namespace morv {

// Positions j in [from, to) (0-based draw numbers) of the stream starting at seed whose draw is 0.
// With the widest vector instructions ChooseSimd(-1) allows.
void FindWipeZeros(uint32_t seed, uint32_t n, int64_t from, int64_t to, std::vector<int64_t>& out);
// The same with at most the instructions of `simd` (the positions do not depend on them).
void FindWipeZeros(uint32_t seed, uint32_t n, int64_t from, int64_t to, std::vector<int64_t>& out, SimdLevel simd);

// The search over [0, to) cut into parts, so that they can run as units beside other work.
class WipeZeroParts {
public:
    // A few parts per thread, so that a thread slowed by other work holds up no one. A part
    // ends early, incomplete, once *stop is set.
    WipeZeroParts(uint32_t seed, uint32_t n, int64_t to, int32_t threads, const std::atomic<bool>* stop = nullptr);
    int32_t Count() const { return static_cast<int32_t>(parts_.size()); }
    // Finds the zeros of one part; each part once, on any thread.
    void Find(int32_t part);
    // Whether a part has been found (its positions may then be read on any thread).
    bool Found(int32_t part) const { return found_[static_cast<std::size_t>(part)].load(std::memory_order_acquire); }
    // The part that holds a position of [0, to), and its positions in increasing order.
    int32_t PartOf(int64_t position) const;
    const std::vector<int64_t>& Positions(int32_t part) const { return parts_[static_cast<std::size_t>(part)]; }
    // All positions in increasing order, once every part is found.
    std::vector<int64_t> Joined() const;

private:
    int64_t Start(int64_t part) const { return to_ * part / Count(); }

    uint32_t seed_, n_;
    int64_t to_;
    const std::atomic<bool>* stop_;
    std::vector<std::vector<int64_t>> parts_;
    std::vector<std::atomic<bool>> found_;
};

// The same over [0, to), in parts taken by the pool's threads; positions in increasing order.
std::vector<int64_t> FindWipeZerosParallel(WorkerPool& pool, uint32_t seed, uint32_t n, int64_t to);

}  // namespace morv
