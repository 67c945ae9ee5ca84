#pragma once
// Which vector instructions the walk uses: AVX2 where the processor reports it (AVX-512 only when
// asked for), or less when asked (so that every walk can be run and tested on one processor).
#include <cstdint>

namespace morv {

enum class SimdLevel : int8_t { Plain = 0, Avx2 = 1, Avx512 = 2 };

// The widest this processor runs.
SimdLevel SupportedSimd();

// wanted: 0, 1, 2 as SimdLevel, or -1 for MORV_SIMD if set, else AVX2 where supported (AVX-512
// only when asked for); never more than the processor supports.
SimdLevel ChooseSimd(int32_t wanted);

}  // namespace morv
