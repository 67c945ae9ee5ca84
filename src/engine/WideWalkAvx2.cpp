// The vector walk with AVX2: four lanes per register. Compiled for AVX2 function by function, so
// nothing shared with the rest of the program is built with instructions it may not have.
#include <immintrin.h>

#include "engine/WideWalk.h"

namespace morv {

namespace {

#define MORV_AVX2 __attribute__((target("avx2"))) inline
#define MORV_AVX2_INLINE __attribute__((target("avx2"), always_inline)) inline

struct Consts {
    __m256i mul, one, zero, bankr, base, last, fixedSeries, fineBase, fineLast;
    __m128i shift, fineShift;
    __m256d expense, zerod;
};

struct Lanes4 {
    __m256i ps, ws;
    __m256d cap, sum;
    __m256i alive;  // all ones in a lane that still walks
};

MORV_AVX2_INLINE __m256i Blend(__m256i old, __m256i now, __m256i mask) { return _mm256_blendv_epi8(old, now, mask); }
MORV_AVX2_INLINE __m256d Blend(__m256d old, __m256d now, __m256i mask) {
    return _mm256_blendv_pd(old, now, _mm256_castsi256_pd(mask));
}

// The next state of a generator held in the low 32 bits of each lane (the high bits are ignored
// by every use).
MORV_AVX2_INLINE __m256i NextSeed(const Consts& c, __m256i s) { return _mm256_add_epi64(_mm256_mul_epu32(s, c.mul), c.one); }
// RandomBelow's result for the advanced state s and the bound in the low 32 bits of n.
MORV_AVX2_INLINE __m256i Below(__m256i s, __m256i n) { return _mm256_srli_epi64(_mm256_mul_epu32(s, n), 32); }

// The bucket of each lane's window sum in buckets of (bits >> shift) - base, 0..last: negative
// sums, and those below the first bucket, take bucket 0; NaN and those above, the last.
MORV_AVX2_INLINE __m256i BucketOf(__m256d sum, __m256i bits, __m128i shift, __m256i base, __m256i last, __m256i zero) {
    __m256i i = _mm256_sub_epi64(_mm256_srl_epi64(bits, shift), base);
    i = Blend(i, zero, _mm256_or_si256(_mm256_cmpgt_epi64(zero, bits), _mm256_cmpgt_epi64(zero, i)));
    i = Blend(i, last, _mm256_cmpgt_epi64(i, last));
    return Blend(i, last, _mm256_castpd_si256(_mm256_cmp_pd(sum, sum, _CMP_UNORD_Q)));
}

// The series code (offset << 32 | size) of the group of each lane's window sum: one load from the
// fine buckets, and only where a lane's fine bucket holds a threshold, the coarse buckets' cut.
MORV_AVX2_INLINE __m256i SeriesOfSum(const WideView& v, const Consts& c, __m256d sum) {
    const __m256i bits = _mm256_castpd_si256(sum);
    const __m256i f = BucketOf(sum, bits, c.fineShift, c.fineBase, c.fineLast, c.zero);
    const __m256i fine = _mm256_i64gather_epi64(reinterpret_cast<const long long*>(v.FineSeries), f, 8);
    const __m256i open = _mm256_cmpgt_epi64(c.zero, fine);
    if (_mm256_testz_si256(open, open)) return fine;
    const __m256i i = BucketOf(sum, bits, c.shift, c.base, c.last, c.zero);
    const auto* series = reinterpret_cast<const long long*>(v.SeriesOf);
    const __m256i twice = _mm256_add_epi64(i, i);
    const __m256i cut = _mm256_i64gather_epi64(reinterpret_cast<const long long*>(v.CutBits), i, 8);
    const __m256i lower = _mm256_i64gather_epi64(series, twice, 8);
    const __m256i upper = _mm256_i64gather_epi64(series + 1, twice, 8);
    return Blend(fine, Blend(lower, upper, _mm256_cmpgt_epi64(bits, cut)), open);
}

// One day of four lanes; returns the lanes that went bankrupt on it (bit per lane).
template <bool Window, bool Wipe>
MORV_AVX2_INLINE int Step(const WideView& v, const Consts& c, Lanes4& l, double* ring) {
    const __m256i series = Window ? SeriesOfSum(v, c, l.sum) : c.fixedSeries;
    const __m256i ps = NextSeed(c, l.ps);
    const __m256i day = _mm256_add_epi64(_mm256_srli_epi64(series, 32), Below(ps, series));
    const __m256i at = _mm256_add_epi64(day, day);
    __m256d f;
    if constexpr (Window) {
        const __m256d vol = _mm256_i64gather_pd(v.Pairs, at, 8);
        f = _mm256_i64gather_pd(v.Pairs + 1, at, 8);
        const __m256d old = _mm256_load_pd(ring);
        l.sum = Blend(l.sum, _mm256_add_pd(_mm256_sub_pd(l.sum, old), vol), l.alive);
        _mm256_store_pd(ring, Blend(old, vol, l.alive));
    } else {
        f = _mm256_i64gather_pd(v.Factors, at, 8);
    }
    if constexpr (Wipe) {
        const __m256i ws = NextSeed(c, l.ws);
        const __m256i wiped = _mm256_and_si256(_mm256_cmpeq_epi64(Below(ws, c.bankr), c.zero), l.alive);
        if (!_mm256_testz_si256(wiped, wiped))
            f = _mm256_mask_i64gather_pd(f, v.Factors, _mm256_add_epi64(at, c.one), _mm256_castsi256_pd(wiped), 8);
        l.ws = Blend(l.ws, ws, l.alive);
    }
    l.ps = Blend(l.ps, ps, l.alive);
    l.cap = Blend(l.cap, _mm256_sub_pd(_mm256_mul_pd(f, l.cap), c.expense), l.alive);
    const __m256d positive = _mm256_cmp_pd(l.cap, c.zerod, _CMP_GT_OQ);
    return _mm256_movemask_pd(_mm256_andnot_pd(positive, _mm256_castsi256_pd(l.alive)));
}

MORV_AVX2_INLINE __m256i AliveMask(uint32_t alive, int vec) {
    const uint32_t b = alive >> (4 * vec);
    return _mm256_set_epi64x(-static_cast<int64_t>(b >> 3 & 1u), -static_cast<int64_t>(b >> 2 & 1u),
                             -static_cast<int64_t>(b >> 1 & 1u), -static_cast<int64_t>(b & 1u));
}

template <int V, bool Window, bool Wipe>
MORV_AVX2 void Days(const WideView& v, WideLanes& w, bool stopAfterEarly) {
    Consts c;
    c.mul = _mm256_set1_epi64x(RandomMultiplier);
    c.one = _mm256_set1_epi64x(1);
    c.zero = _mm256_setzero_si256();
    c.bankr = _mm256_set1_epi64x(v.UPROBankr);
    c.base = _mm256_set1_epi64x(v.Base);
    c.last = _mm256_set1_epi64x(v.Last);
    c.fixedSeries = _mm256_set1_epi64x(v.FixedSeries);
    c.shift = _mm_cvtsi32_si128(v.Shift);
    c.fineBase = _mm256_set1_epi64x(v.FineBase);
    c.fineLast = _mm256_set1_epi64x(v.FineLast);
    c.fineShift = _mm_cvtsi32_si128(v.FineShift);
    c.expense = _mm256_set1_pd(v.Expense);
    c.zerod = _mm256_setzero_pd();
    Lanes4 l[V];
    for (int q = 0; q < V; ++q) {
        l[q].ps = _mm256_load_si256(reinterpret_cast<const __m256i*>(w.PathSeed + 4 * q));
        l[q].ws = _mm256_load_si256(reinterpret_cast<const __m256i*>(w.WipeSeed + 4 * q));
        l[q].cap = _mm256_load_pd(w.Capital + 4 * q);
        l[q].sum = _mm256_load_pd(w.Sum + 4 * q);
        l[q].alive = AliveMask(w.Alive, q);
    }
    uint32_t alive = w.Alive;
    const int32_t days = v.Days;
    int k = 0;
    const int32_t* mark = v.Marks;
    for (int32_t d = MaxWindow + 1; d <= days; ++d) {
        uint32_t died = 0;
        // A register whose lanes have all ended is not walked (lanes end from the top when
        // stopped after an early bankruptcy).
        for (int q = 0; q < V; ++q)
            if (alive >> (4 * q) & 0xFu) died |= static_cast<uint32_t>(Step<Window, Wipe>(v, c, l[q], w.Ring[k] + 4 * q)) << (4 * q);
        if (++k == MaxWindow) k = 0;
        // Ended lanes keep their last capital; the caller ignores it.
        if (d == *mark) {
            const auto row = (mark - v.Marks) * WideMaxLanes;
            if (w.Rec != nullptr)
                for (int q = 0; q < V; ++q) _mm_storeu_ps(w.Rec + row + 4 * q, _mm256_cvtpd_ps(l[q].cap));
            ++mark;
        }
        if (died == 0) continue;
        alive = EndBankruptLanes(w, alive, died, d, stopAfterEarly && d < days);
        if (alive == 0) break;
        for (int q = 0; q < V; ++q) l[q].alive = AliveMask(alive, q);
    }
    for (int q = 0; q < V; ++q) {
        _mm256_store_si256(reinterpret_cast<__m256i*>(w.WipeSeed + 4 * q), l[q].ws);
        _mm256_store_pd(w.Capital + 4 * q, l[q].cap);
    }
    w.Alive = alive;
}

template <int V>
MORV_AVX2 void DaysOf(const WideView& v, WideLanes& w, bool window, bool wipe, bool stopAfterEarly) {
    if (window) {
        if (wipe) return Days<V, true, true>(v, w, stopAfterEarly);
        return Days<V, true, false>(v, w, stopAfterEarly);
    }
    if (wipe) return Days<V, false, true>(v, w, stopAfterEarly);
    Days<V, false, false>(v, w, stopAfterEarly);
}

}  // namespace

__attribute__((target("avx2"))) void WideDaysAvx2(const WideView& v, WideLanes& w, int lanes, bool window, bool wipe,
                                                  bool stopAfterEarly) {
    switch ((lanes + 3) / 4) {
        case 1: return DaysOf<1>(v, w, window, wipe, stopAfterEarly);
        case 2: return DaysOf<2>(v, w, window, wipe, stopAfterEarly);
        case 3: return DaysOf<3>(v, w, window, wipe, stopAfterEarly);
        default: return DaysOf<4>(v, w, window, wipe, stopAfterEarly);
    }
}

}  // namespace morv
