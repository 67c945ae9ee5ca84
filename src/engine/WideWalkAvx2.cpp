// The vector walk with AVX2: four lanes per register, a lane's mask all ones in its 64 bits.
#define MORV_WIDE_TARGET "avx2"
#include "engine/WideDays.h"

namespace morv {

namespace {

// The operations Days and Step run on, with seeds, sums, capitals and indices all in 64-bit lanes
// so that one mask fits every field. Where an operation takes old and a mask, a lane with a clear
// mask keeps old; Step freezes ended lanes this way.
struct Avx2 {
    static constexpr int Lanes = 4;
    using Int = __m256i;
    using Real = __m256d;
    using Mask = __m256i;

    MORV_WIDE_INLINE static Int SplatInt(int64_t x) { return _mm256_set1_epi64x(x); }
    MORV_WIDE_INLINE static Real SplatReal(double x) { return _mm256_set1_pd(x); }
    // Needs p on a 32-byte boundary, which the alignment of WideLanes and offsets in steps of four
    // elements ensure.
    MORV_WIDE_INLINE static Int Load(const uint64_t* p) { return _mm256_load_si256(reinterpret_cast<const __m256i*>(p)); }
    MORV_WIDE_INLINE static Real Load(const double* p) { return _mm256_load_pd(p); }
    MORV_WIDE_INLINE static void Store(uint64_t* p, Int x) { _mm256_store_si256(reinterpret_cast<__m256i*>(p), x); }
    MORV_WIDE_INLINE static void Store(double* p, Real x) { _mm256_store_pd(p, x); }
    MORV_WIDE_INLINE static void StoreWhere(double* p, Mask m, Real old, Real now) { _mm256_store_pd(p, Select(m, old, now)); }
    MORV_WIDE_INLINE static void StoreFloats(float* p, Real x) { _mm_storeu_ps(p, _mm256_cvtpd_ps(x)); }

    MORV_WIDE_INLINE static Int Add(Int a, Int b) { return _mm256_add_epi64(a, b); }
    // Reads the low 32 bits of each lane but keeps the whole 64-bit product, whose upper half High
    // then takes for Below: s = 0x80000000 and n = 10 give 0x500000000, thus 5.
    MORV_WIDE_INLINE static Int MulLow(Int a, Int b) { return _mm256_mul_epu32(a, b); }
    MORV_WIDE_INLINE static Int High(Int a) { return _mm256_srli_epi64(a, 32); }
    MORV_WIDE_INLINE static Real Add(Real a, Real b) { return _mm256_add_pd(a, b); }
    MORV_WIDE_INLINE static Real Sub(Real a, Real b) { return _mm256_sub_pd(a, b); }
    MORV_WIDE_INLINE static Real Mul(Real a, Real b) { return _mm256_mul_pd(a, b); }
    MORV_WIDE_INLINE static Int BitsOf(Real x) { return _mm256_castpd_si256(x); }

    MORV_WIDE_INLINE static Int Select(Mask m, Int old, Int now) { return _mm256_blendv_epi8(old, now, m); }
    MORV_WIDE_INLINE static Real Select(Mask m, Real old, Real now) {
        return _mm256_blendv_pd(old, now, _mm256_castsi256_pd(m));
    }
    MORV_WIDE_INLINE static Mask Less(Int a, Int b) { return _mm256_cmpgt_epi64(b, a); }
    MORV_WIDE_INLINE static Mask Greater(Int a, Int b) { return _mm256_cmpgt_epi64(a, b); }
    MORV_WIDE_INLINE static Mask EqualWhere(Mask m, Int a, Int b) { return _mm256_and_si256(_mm256_cmpeq_epi64(a, b), m); }
    MORV_WIDE_INLINE static bool None(Mask m) { return _mm256_testz_si256(m, m) != 0; }
    MORV_WIDE_INLINE static Mask MaskOf(uint32_t b) {
        // Arguments run from lane 3 down to lane 0, and negating a 1 fills its lane with ones: b =
        // 5 sets lanes 0 and 2.
        return _mm256_set_epi64x(-static_cast<int64_t>(b >> 3 & 1u), -static_cast<int64_t>(b >> 2 & 1u),
                                 -static_cast<int64_t>(b >> 1 & 1u), -static_cast<int64_t>(b & 1u));
    }
    // The lanes of m whose x is not above y (NaN included), bit per lane.
    MORV_WIDE_INLINE static uint32_t NotAboveBits(Mask m, Real x, Real y) {
        // The ordered compare is false for NaN, so inverting it counts NaN as not above. With m
        // full and y = 0, lanes 5, 0, NaN, -1 give binary 1110.
        const Real above = _mm256_cmp_pd(x, y, _CMP_GT_OQ);
        return static_cast<uint32_t>(_mm256_movemask_pd(_mm256_andnot_pd(above, _mm256_castsi256_pd(m))));
    }

    MORV_WIDE_INLINE static Int Gather(const int64_t* base, Int i) {
        // All four lanes are read, ended ones too, so every index must be valid even where the
        // result is dropped.
        alignas(32) int64_t at[4];
        _mm256_store_si256(reinterpret_cast<__m256i*>(at), i);
        return _mm256_setr_epi64x(base[at[0]], base[at[1]], base[at[2]], base[at[3]]);
    }
    MORV_WIDE_INLINE static Real Gather(const double* base, Int i) {
        alignas(32) int64_t at[4];
        _mm256_store_si256(reinterpret_cast<__m256i*>(at), i);
        return _mm256_setr_pd(base[at[0]], base[at[1]], base[at[2]], base[at[3]]);
    }
    MORV_WIDE_INLINE static Real GatherWhere(Real old, Mask m, const double* base, Int i) {
        // Lanes outside m are not read and keep old; the scale 8 is the size of a double.
        return _mm256_mask_i64gather_pd(old, base, i, _mm256_castsi256_pd(m), 8);
    }
    MORV_WIDE_INLINE static void GatherPairs(const double* base, Int i, Real& first, Real& second) {
        alignas(32) int64_t at[4];
        _mm256_store_si256(reinterpret_cast<__m256i*>(at), i);
        const __m256d a = _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_loadu_pd(base + at[0])), _mm_loadu_pd(base + at[1]), 1);
        const __m256d b = _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_loadu_pd(base + at[2])), _mm_loadu_pd(base + at[3]), 1);
        // a = f0 s0 f1 s1, b = f2 s2 f3 s3
        const __m256d lo = _mm256_unpacklo_pd(a, b);  // f0 f2 f1 f3
        const __m256d hi = _mm256_unpackhi_pd(a, b);  // s0 s2 s1 s3
        // Unpacking works within 128-bit halves, which leaves the middle two lanes swapped; 0xD8
        // picks lanes 0, 2, 1, 3.
        first = _mm256_permute4x64_pd(lo, 0xD8);      // f0 f1 f2 f3
        second = _mm256_permute4x64_pd(hi, 0xD8);
    }

    // The bucket of each lane's window sum in buckets of (bits >> shift) - base, 0..last: negative
    // sums, and those below the first bucket, take bucket 0; NaN and those above, the last.
    MORV_WIDE_INLINE static Int Bucket(Real sum, Int bits, __m128i shift, Int base, Int last, Int zero) {
        Int i = _mm256_sub_epi64(_mm256_srl_epi64(bits, shift), base);
        // The shift fills with zeros and hides the sign, so negative sums are found from bits
        // itself. With base 100 and last 50, a shifted 90 gives -10 and ends as 0; 170 gives 70
        // and ends as 50.
        i = Select(_mm256_or_si256(_mm256_cmpgt_epi64(zero, bits), _mm256_cmpgt_epi64(zero, i)), i, zero);
        i = Select(_mm256_cmpgt_epi64(i, last), i, last);
        // Comes last because a NaN with its sign bit set was sent to bucket 0 above.
        return Select(_mm256_castpd_si256(_mm256_cmp_pd(sum, sum, _CMP_UNORD_Q)), i, last);
    }
};

}  // namespace

// Call only on a processor with AVX2. Ten lanes, for example, run in three registers.
MORV_WIDE void WideDaysAvx2(const WideView& v, WideLanes& w, int lanes, bool window, bool wipe, bool stopAfterEarly) {
    wide::WideDays<Avx2>(v, w, lanes, window, wipe, stopAfterEarly);
}

}  // namespace morv
