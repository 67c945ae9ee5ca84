// The vector walk with AVX-512: eight lanes per register, mask registers for the lanes that
// still walk.
// g++ 12's AVX-512 intrinsics start their results from a self-initialised placeholder, which
// -Wmaybe-uninitialized reports at every use; nothing here reads an uninitialised value. Clang
// has no such warning and would report the unknown name.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#define MORV_WIDE_TARGET "avx512f"
#include "engine/WideDays.h"

namespace morv {

namespace {

struct Avx512 {
    static constexpr int Lanes = 8;
    using Int = __m512i;
    using Real = __m512d;
    using Mask = __mmask8;

    MORV_WIDE_INLINE static Int SplatInt(int64_t x) { return _mm512_set1_epi64(x); }
    MORV_WIDE_INLINE static Real SplatReal(double x) { return _mm512_set1_pd(x); }
    MORV_WIDE_INLINE static Int Load(const uint64_t* p) { return _mm512_load_si512(p); }
    MORV_WIDE_INLINE static Real Load(const double* p) { return _mm512_load_pd(p); }
    MORV_WIDE_INLINE static void Store(uint64_t* p, Int x) { _mm512_store_si512(p, x); }
    MORV_WIDE_INLINE static void Store(double* p, Real x) { _mm512_store_pd(p, x); }
    MORV_WIDE_INLINE static void StoreWhere(double* p, Mask m, Real, Real now) { _mm512_mask_store_pd(p, m, now); }
    MORV_WIDE_INLINE static void StoreFloats(float* p, Real x) { _mm256_storeu_ps(p, _mm512_cvtpd_ps(x)); }

    MORV_WIDE_INLINE static Int Add(Int a, Int b) { return _mm512_add_epi64(a, b); }
    MORV_WIDE_INLINE static Int MulLow(Int a, Int b) { return _mm512_mul_epu32(a, b); }
    MORV_WIDE_INLINE static Int High(Int a) { return _mm512_srli_epi64(a, 32); }
    MORV_WIDE_INLINE static Real Add(Real a, Real b) { return _mm512_add_pd(a, b); }
    MORV_WIDE_INLINE static Real Sub(Real a, Real b) { return _mm512_sub_pd(a, b); }
    MORV_WIDE_INLINE static Real Mul(Real a, Real b) { return _mm512_mul_pd(a, b); }
    MORV_WIDE_INLINE static Int BitsOf(Real x) { return _mm512_castpd_si512(x); }

    MORV_WIDE_INLINE static Int Select(Mask m, Int old, Int now) { return _mm512_mask_mov_epi64(old, m, now); }
    MORV_WIDE_INLINE static Real Select(Mask m, Real old, Real now) { return _mm512_mask_mov_pd(old, m, now); }
    MORV_WIDE_INLINE static Mask Less(Int a, Int b) { return _mm512_cmplt_epi64_mask(a, b); }
    MORV_WIDE_INLINE static Mask Greater(Int a, Int b) { return _mm512_cmpgt_epi64_mask(a, b); }
    MORV_WIDE_INLINE static Mask EqualWhere(Mask m, Int a, Int b) { return _mm512_mask_cmpeq_epi64_mask(m, a, b); }
    MORV_WIDE_INLINE static bool None(Mask m) { return m == 0; }
    MORV_WIDE_INLINE static Mask MaskOf(uint32_t b) { return static_cast<Mask>(b); }
    // The lanes of m whose x is not above y (NaN included), bit per lane.
    MORV_WIDE_INLINE static uint32_t NotAboveBits(Mask m, Real x, Real y) {
        return static_cast<Mask>(m & ~_mm512_cmp_pd_mask(x, y, _CMP_GT_OQ));
    }

    // The gathers take each lane's element with a plain load: on the processors measured (AMD
    // EPYC) the gather instructions cost more than eight loads and the shuffles that join them.
    MORV_WIDE_INLINE static Int Gather(const int64_t* base, Int i) {
        alignas(64) int64_t at[8];
        _mm512_store_si512(at, i);
        return _mm512_setr_epi64(base[at[0]], base[at[1]], base[at[2]], base[at[3]], base[at[4]], base[at[5]],
                                 base[at[6]], base[at[7]]);
    }
    MORV_WIDE_INLINE static Real Gather(const double* base, Int i) {
        alignas(64) int64_t at[8];
        _mm512_store_si512(at, i);
        return _mm512_setr_pd(base[at[0]], base[at[1]], base[at[2]], base[at[3]], base[at[4]], base[at[5]],
                              base[at[6]], base[at[7]]);
    }
    MORV_WIDE_INLINE static Real GatherWhere(Real old, Mask m, const double* base, Int i) {
        return _mm512_mask_i64gather_pd(old, m, i, base, 8);
    }
    // base[i], base[i + 1] of every lane into first, second: one 16-byte load a lane, and two
    // shuffles that part them.
    MORV_WIDE_INLINE static void GatherPairs(const double* base, Int i, Real& first, Real& second) {
        alignas(64) int64_t at[8];
        _mm512_store_si512(at, i);
        auto pair = [&](int j) { return _mm_loadu_pd(base + at[j]); };
        const __m256d a0 = _mm256_insertf128_pd(_mm256_castpd128_pd256(pair(0)), pair(1), 1);
        const __m256d a1 = _mm256_insertf128_pd(_mm256_castpd128_pd256(pair(2)), pair(3), 1);
        const __m256d b0 = _mm256_insertf128_pd(_mm256_castpd128_pd256(pair(4)), pair(5), 1);
        const __m256d b1 = _mm256_insertf128_pd(_mm256_castpd128_pd256(pair(6)), pair(7), 1);
        const Real a = _mm512_insertf64x4(_mm512_castpd256_pd512(a0), a1, 1);  // lanes 0..3, each first, second
        const Real b = _mm512_insertf64x4(_mm512_castpd256_pd512(b0), b1, 1);  // lanes 4..7
        first = _mm512_permutex2var_pd(a, _mm512_setr_epi64(0, 2, 4, 6, 8, 10, 12, 14), b);
        second = _mm512_permutex2var_pd(a, _mm512_setr_epi64(1, 3, 5, 7, 9, 11, 13, 15), b);
    }

    // The bucket of each lane's window sum in buckets of (bits >> shift) - base, 0..last: negative
    // sums, and those below the first bucket, take bucket 0; NaN and those above, the last.
    MORV_WIDE_INLINE static Int Bucket(Real sum, Int bits, __m128i shift, Int base, Int last, Int zero) {
        const Int i = _mm512_min_epi64(_mm512_max_epi64(_mm512_sub_epi64(_mm512_sra_epi64(bits, shift), base), zero), last);
        return Select(_mm512_cmp_pd_mask(sum, sum, _CMP_UNORD_Q), i, last);
    }
};

}  // namespace

MORV_WIDE void WideDaysAvx512(const WideView& v, WideLanes& w, int lanes, bool window, bool wipe, bool stopAfterEarly) {
    wide::WideDays<Avx512>(v, w, lanes, window, wipe, stopAfterEarly);
}

}  // namespace morv

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
