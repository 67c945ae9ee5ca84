// The vector walk with AVX-512: eight lanes per register, mask registers for the lanes that
// still walk. Compiled for AVX-512 function by function, so nothing shared with the rest of the
// program is built with instructions it may not have.
// g++ 12's AVX-512 intrinsics start their results from a self-initialised placeholder, which
// -Wmaybe-uninitialized reports at every use; nothing here reads an uninitialised value. Clang
// (the fuzz build) has no such warning and would report the unknown name.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>

#include "engine/WideWalk.h"

namespace morv {

namespace {

#define MORV_AVX512 __attribute__((target("avx512f"))) inline
#define MORV_AVX512_INLINE __attribute__((target("avx512f"), always_inline)) inline

struct Consts {
    __m512i mul, one, zero, bankr, base, last, fixedSeries, fineBase, fineLast;
    __m128i shift, fineShift;
    __m512d expense, zerod;
};

struct Lanes8 {
    __m512i ps, ws;
    __m512d cap, sum;
    __mmask8 alive;
};

// The next state of a generator held in the low 32 bits of each lane (the high bits are ignored
// by every use).
MORV_AVX512_INLINE __m512i NextSeed(const Consts& c, __m512i s) { return _mm512_add_epi64(_mm512_mul_epu32(s, c.mul), c.one); }
// RandomBelow's result for the advanced state s and the bound in the low 32 bits of n.
MORV_AVX512_INLINE __m512i Below(__m512i s, __m512i n) { return _mm512_srli_epi64(_mm512_mul_epu32(s, n), 32); }

// The bucket of each lane's window sum in buckets of (bits >> shift) - base, 0..last: negative
// sums, and those below the first bucket, take bucket 0; NaN and those above, the last.
MORV_AVX512_INLINE __m512i BucketOf(__m512d sum, __m512i bits, __m128i shift, __m512i base, __m512i last, __m512i zero) {
    const __m512i i = _mm512_min_epi64(_mm512_max_epi64(_mm512_sub_epi64(_mm512_sra_epi64(bits, shift), base), zero), last);
    return _mm512_mask_mov_epi64(i, _mm512_cmp_pd_mask(sum, sum, _CMP_UNORD_Q), last);
}

// The series code (offset << 32 | size) of the group of each lane's window sum: one load from the
// fine buckets, and only where a lane's fine bucket holds a threshold, the coarse buckets' cut.
MORV_AVX512_INLINE __m512i SeriesOfSum(const WideView& v, const Consts& c, __m512d sum) {
    const __m512i bits = _mm512_castpd_si512(sum);
    const __m512i fine = _mm512_i64gather_epi64(BucketOf(sum, bits, c.fineShift, c.fineBase, c.fineLast, c.zero), v.FineSeries, 8);
    const __mmask8 open = _mm512_cmplt_epi64_mask(fine, c.zero);
    if (open == 0) return fine;
    const __m512i i = BucketOf(sum, bits, c.shift, c.base, c.last, c.zero);
    const __m512i twice = _mm512_add_epi64(i, i);
    const __m512i cut = _mm512_i64gather_epi64(i, v.CutBits, 8);
    const __m512i lower = _mm512_i64gather_epi64(twice, v.SeriesOf, 8);
    const __m512i upper = _mm512_i64gather_epi64(twice, v.SeriesOf + 1, 8);
    return _mm512_mask_mov_epi64(fine, open, _mm512_mask_mov_epi64(lower, _mm512_cmpgt_epi64_mask(bits, cut), upper));
}

// One day of eight lanes; returns the lanes that went bankrupt on it.
template <bool Window, bool Wipe>
MORV_AVX512_INLINE __mmask8 Step(const WideView& v, const Consts& c, Lanes8& l, double* ring) {
    const __mmask8 a = l.alive;
    const __m512i series = Window ? SeriesOfSum(v, c, l.sum) : c.fixedSeries;
    const __m512i ps = NextSeed(c, l.ps);
    const __m512i day = _mm512_add_epi64(_mm512_srli_epi64(series, 32), Below(ps, series));
    const __m512i at = _mm512_add_epi64(day, day);
    __m512d f;
    if constexpr (Window) {
        const __m512d vol = _mm512_i64gather_pd(at, v.Pairs, 8);
        f = _mm512_i64gather_pd(at, v.Pairs + 1, 8);
        const __m512d old = _mm512_load_pd(ring);
        l.sum = _mm512_mask_mov_pd(l.sum, a, _mm512_add_pd(_mm512_sub_pd(l.sum, old), vol));
        _mm512_mask_store_pd(ring, a, vol);
    } else {
        f = _mm512_i64gather_pd(at, v.Factors, 8);
    }
    if constexpr (Wipe) {
        const __m512i ws = NextSeed(c, l.ws);
        const __mmask8 wiped = _mm512_mask_cmpeq_epi64_mask(a, Below(ws, c.bankr), c.zero);
        if (wiped != 0) f = _mm512_mask_i64gather_pd(f, wiped, _mm512_add_epi64(at, c.one), v.Factors, 8);
        l.ws = _mm512_mask_mov_epi64(l.ws, a, ws);
    }
    l.ps = _mm512_mask_mov_epi64(l.ps, a, ps);
    l.cap = _mm512_mask_mov_pd(l.cap, a, _mm512_sub_pd(_mm512_mul_pd(f, l.cap), c.expense));
    return static_cast<__mmask8>(a & ~_mm512_cmp_pd_mask(l.cap, c.zerod, _CMP_GT_OQ));
}

template <int V, bool Window, bool Wipe>
MORV_AVX512 void Days(const WideView& v, WideLanes& w, bool stopAfterEarly) {
    Consts c;
    c.mul = _mm512_set1_epi64(RandomMultiplier);
    c.one = _mm512_set1_epi64(1);
    c.zero = _mm512_setzero_si512();
    c.bankr = _mm512_set1_epi64(v.UPROBankr);
    c.base = _mm512_set1_epi64(v.Base);
    c.last = _mm512_set1_epi64(v.Last);
    c.fixedSeries = _mm512_set1_epi64(v.FixedSeries);
    c.shift = _mm_cvtsi32_si128(v.Shift);
    c.fineBase = _mm512_set1_epi64(v.FineBase);
    c.fineLast = _mm512_set1_epi64(v.FineLast);
    c.fineShift = _mm_cvtsi32_si128(v.FineShift);
    c.expense = _mm512_set1_pd(v.Expense);
    c.zerod = _mm512_setzero_pd();
    Lanes8 l[V];
    for (int q = 0; q < V; ++q) {
        l[q].ps = _mm512_load_si512(w.PathSeed + 8 * q);
        l[q].ws = _mm512_load_si512(w.WipeSeed + 8 * q);
        l[q].cap = _mm512_load_pd(w.Capital + 8 * q);
        l[q].sum = _mm512_load_pd(w.Sum + 8 * q);
        l[q].alive = static_cast<__mmask8>(w.Alive >> (8 * q));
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
            if (alive >> (8 * q) & 0xFFu) died |= static_cast<uint32_t>(Step<Window, Wipe>(v, c, l[q], w.Ring[k] + 8 * q)) << (8 * q);
        if (++k == MaxWindow) k = 0;
        // Ended lanes keep their last capital; the caller ignores it.
        if (d == *mark) {
            const auto row = (mark - v.Marks) * WideMaxLanes;
            if (w.Rec != nullptr)
                for (int q = 0; q < V; ++q) _mm256_storeu_ps(w.Rec + row + 8 * q, _mm512_cvtpd_ps(l[q].cap));
            ++mark;
        }
        if (died == 0) continue;
        alive = EndBankruptLanes(w, alive, died, d, stopAfterEarly && d < days);
        if (alive == 0) break;
        for (int q = 0; q < V; ++q) l[q].alive = static_cast<__mmask8>(alive >> (8 * q));
    }
    for (int q = 0; q < V; ++q) {
        _mm512_store_si512(w.WipeSeed + 8 * q, l[q].ws);
        _mm512_store_pd(w.Capital + 8 * q, l[q].cap);
    }
    w.Alive = alive;
}

template <int V>
MORV_AVX512 void DaysOf(const WideView& v, WideLanes& w, bool window, bool wipe, bool stopAfterEarly) {
    if (window) {
        if (wipe) return Days<V, true, true>(v, w, stopAfterEarly);
        return Days<V, true, false>(v, w, stopAfterEarly);
    }
    if (wipe) return Days<V, false, true>(v, w, stopAfterEarly);
    Days<V, false, false>(v, w, stopAfterEarly);
}

}  // namespace

__attribute__((target("avx512f"))) void WideDaysAvx512(const WideView& v, WideLanes& w, int lanes, bool window,
                                                      bool wipe, bool stopAfterEarly) {
    if (lanes <= 8) return DaysOf<1>(v, w, window, wipe, stopAfterEarly);
    DaysOf<2>(v, w, window, wipe, stopAfterEarly);
}

}  // namespace morv

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
