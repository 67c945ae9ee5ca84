#pragma once
// Which vector instructions the walk uses: the widest the processor reports, or less when asked
// (so that every walk can be run and tested on one processor).
#include <cstdint>

namespace morv {

enum class SimdLevel : int8_t { Plain = 0, Avx2 = 1, Avx512 = 2 };

// The widest this processor runs.
SimdLevel SupportedSimd();

// wanted: 0, 1, 2 as SimdLevel, or -1 for MORV_SIMD if set, else the widest supported; never
// more than the processor supports.
SimdLevel ChooseSimd(int32_t wanted);

}  // namespace morv
