#pragma once
// The rules of a ratio search's noisy bisection over the grid of RatioTableSize points: the
// engine runs it, and the progress follows it from its probe lines, so both take them from here.
#include <cstdint>
#include <utility>

#include "model/Types.h"

namespace morv {

inline constexpr int32_t GridTop = RatioTableSize - 1;

// The point probed in the window lo..hi: the middle, or of two neighbours the one simulated less
// so far (a tie goes to lo).
inline int32_t NextGridProbe(int32_t lo, int32_t hi, int64_t simulatedLo, int64_t simulatedHi) {
    if (hi - lo == 1) return simulatedLo > simulatedHi ? hi : lo;
    return (lo + hi) / 2;
}

// The window after a probe of mid in lo..hi found the risk over the limit, or not: the side
// toward the limit, kept at least a pair of neighbours wide.
inline std::pair<int32_t, int32_t> GridWindowAfter(int32_t lo, int32_t hi, int32_t mid, bool over) {
    if (over) {
        hi = mid;
        if (hi == lo && hi > 0) lo = hi - 1;
    } else {
        lo = mid;
        if (lo == hi && lo < GridTop) hi = lo + 1;
    }
    return {lo, hi};
}

}  // namespace morv
