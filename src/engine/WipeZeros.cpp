#include "engine/WipeZeros.h"

#include <algorithm>

#include "engine/Random.h"

namespace morv {

namespace {
// A draw gives 0 when n x state < 2^32, that is when state < ceil(2^32 / n); every draw does for
// n = 0 and n = 1.
uint64_t ZeroLimit(uint32_t n) {
    const uint64_t all = uint64_t{1} << 32;
    return n == 0 ? all : (all + n - 1) / n;
}
}  // namespace

#if defined(__x86_64__) && defined(__GNUC__)
// In WipeZerosAvx512.cpp; n >= 2.
void FindWipeZerosAvx512(uint32_t seed, uint32_t n, int64_t from, int64_t to, std::vector<int64_t>& out);
#endif

void FindWipeZeros(uint32_t seed, uint32_t n, int64_t from, int64_t to, std::vector<int64_t>& out) {
    FindWipeZeros(seed, n, from, to, out, ChooseSimd(-1));
}

void FindWipeZeros(uint32_t seed, uint32_t n, int64_t from, int64_t to, std::vector<int64_t>& out, SimdLevel simd) {
#if defined(__x86_64__) && defined(__GNUC__)
    if (simd == SimdLevel::Avx512 && n >= 2) return FindWipeZerosAvx512(seed, n, from, to, out);
#endif
    // Four interleaved chains (each jumping four steps) instead of one, so that the processor
    // is not waiting on one multiply after the other. x[i] is the state draw j + i leaves.
    constexpr int Ways = 4;
    const uint64_t limit = ZeroLimit(n);
    const RandomJump ahead = RandomJumpBy(Ways);
    const RandomJump one = RandomJumpBy(1);
    uint32_t x[Ways];
    x[0] = one.Apply(AdvanceSeed(seed, static_cast<uint64_t>(from)));
    for (int i = 1; i < Ways; ++i) x[i] = one.Apply(x[i - 1]);
    int64_t j = from;
    for (; j + Ways <= to; j += Ways) {
        for (int i = 0; i < Ways; ++i)
            if (x[i] < limit) out.push_back(j + i);
        for (int i = 0; i < Ways; ++i) x[i] = ahead.Apply(x[i]);
    }
    for (int i = 0; j < to; ++j, ++i)
        if (x[i] < limit) out.push_back(j);
}

WipeZeroParts::WipeZeroParts(uint32_t seed, uint32_t n, int64_t to, int32_t threads, const std::atomic<bool>* stop)
    : seed_(seed), n_(n), to_(to), stop_(stop),
      parts_(static_cast<std::size_t>(std::clamp<int64_t>(to / 65536, 1, 4 * int64_t{std::max(threads, 1)}))),
      found_(parts_.size()) {}

int32_t WipeZeroParts::PartOf(int64_t position) const {
    const int64_t w = Count();
    int64_t k = to_ > 0 ? std::clamp<int64_t>(position * w / to_, 0, w - 1) : 0;
    while (k > 0 && Start(k) > position) --k;
    while (k + 1 < w && Start(k + 1) <= position) ++k;
    return static_cast<int32_t>(k);
}

void WipeZeroParts::Find(int32_t part) {
    const int64_t end = Start(part + 1);
    constexpr int64_t Slice = int64_t{1} << 22;  // a few milliseconds between looks at *stop
    for (int64_t from = Start(part); from < end; from += Slice) {
        if (stop_ != nullptr && stop_->load(std::memory_order_relaxed)) break;
        FindWipeZeros(seed_, n_, from, std::min(end, from + Slice), parts_[part]);
    }
    found_[static_cast<std::size_t>(part)].store(true, std::memory_order_release);
}

std::vector<int64_t> WipeZeroParts::Joined() const {
    std::vector<int64_t> all;
    for (const auto& p : parts_) all.insert(all.end(), p.begin(), p.end());
    return all;
}

std::vector<int64_t> FindWipeZerosParallel(WorkerPool& pool, uint32_t seed, uint32_t n, int64_t to) {
    WipeZeroParts parts(seed, n, to, pool.Threads());
    auto part = [&](int32_t k) { parts.Find(k); };
    pool.Run(parts.Count(), part);
    return parts.Joined();
}

}  // namespace morv
