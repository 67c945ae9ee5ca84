// The zero search with AVX-512: 64 chains of the generator side by side, 16 to a register.
// g++ 12's AVX-512 intrinsics start their results from a self-initialised placeholder, which
// -Wmaybe-uninitialized reports at every use; nothing here reads an uninitialised value.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include "engine/WipeZeros.h"

#include "engine/Random.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace morv {

#if defined(__x86_64__) && defined(__GNUC__)

__attribute__((target("avx512f"))) void FindWipeZerosAvx512(uint32_t seed, uint32_t n, int64_t from, int64_t to,
                                                             std::vector<int64_t>& out) {
    constexpr int Regs = 4;
    constexpr int Ways = 16 * Regs;
    // n >= 2: a draw gives 0 when its state is below ceil(2^32 / n), which fits in 32 bits.
    const auto limit = static_cast<uint32_t>(((uint64_t{1} << 32) + n - 1) / n);
    const RandomJump one = RandomJumpBy(1);
    alignas(64) uint32_t x[Ways];
    x[0] = one.Apply(AdvanceSeed(seed, static_cast<uint64_t>(from)));
    for (int i = 1; i < Ways; ++i) x[i] = one.Apply(x[i - 1]);
    const RandomJump ahead = RandomJumpBy(Ways);
    const __m512i mul = _mm512_set1_epi32(static_cast<int>(ahead.Mul));
    const __m512i add = _mm512_set1_epi32(static_cast<int>(ahead.Add));
    const __m512i lim = _mm512_set1_epi32(static_cast<int>(limit));
    __m512i v[Regs];
    for (int r = 0; r < Regs; ++r) v[r] = _mm512_load_si512(x + 16 * r);
    int64_t j = from;
    for (; j + Ways <= to; j += Ways) {
        __mmask16 m[Regs];
        for (int r = 0; r < Regs; ++r) m[r] = _mm512_cmplt_epu32_mask(v[r], lim);
        if ((m[0] | m[1] | m[2] | m[3]) != 0)
            for (int r = 0; r < Regs; ++r)
                for (unsigned bits = m[r]; bits != 0; bits &= bits - 1)
                    out.push_back(j + 16 * r + __builtin_ctz(bits));
        for (int r = 0; r < Regs; ++r) v[r] = _mm512_add_epi32(_mm512_mullo_epi32(v[r], mul), add);
    }
    for (int r = 0; r < Regs; ++r) _mm512_store_si512(x + 16 * r, v[r]);
    for (int i = 0; j < to; ++j, ++i)
        if (x[i] < limit) out.push_back(j);
}

#endif

}  // namespace morv

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
