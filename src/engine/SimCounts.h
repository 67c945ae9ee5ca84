#pragma once
// The runs take their simulation counts as 32-bit integers; NumSim is checked at input so that
// NumSim x 10 fits, and these helpers keep a stored profile value from wrapping all the same.
#include <algorithm>
#include <cstdint>
#include <limits>

namespace morv {

inline int32_t ClampSims(int64_t n) {
    return static_cast<int32_t>(std::clamp<int64_t>(n, 0, std::numeric_limits<int32_t>::max()));
}

// NumSim for the single-point probes, NumSim x 10 for the long runs.
inline int32_t Sims(int64_t numSim) { return ClampSims(numSim); }
inline int32_t TenfoldSims(int64_t numSim) { return ClampSims(std::min<int64_t>(numSim, std::numeric_limits<int32_t>::max()) * 10); }

}  // namespace morv
