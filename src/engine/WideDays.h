#pragma once
// Days 13..Days of the vector walk, written once for every vector width. A file that includes
// this defines MORV_WIDE_TARGET (the instructions it is compiled for, as for the target
// attribute) and a traits type T with its operations on one register of T::Lanes lanes; the
// functions here carry that target one by one, so nothing shared with the rest of the program
// is built with instructions it may not have.
#include <immintrin.h>

#include <cstdint>

#include "engine/WideWalk.h"

#ifndef MORV_WIDE_TARGET
#error "define MORV_WIDE_TARGET before including engine/WideDays.h"
#endif
#define MORV_WIDE __attribute__((target(MORV_WIDE_TARGET)))
#define MORV_WIDE_INLINE __attribute__((target(MORV_WIDE_TARGET), always_inline)) inline

namespace morv::wide {

template <class T>
struct Consts {
    typename T::Int mul, one, zero, bankr, base, last, fixedSeries, fineBase, fineLast;
    __m128i shift, fineShift;
    typename T::Real expense, zerod;
};

// One register of lanes.
template <class T>
struct Lanes {
    typename T::Int ps, ws;
    typename T::Real cap, sum;
    typename T::Mask alive;  // the lanes that still walk
};

// The next state of a generator held in the low 32 bits of each lane (the high bits are ignored
// by every use).
template <class T>
MORV_WIDE_INLINE typename T::Int NextSeed(const Consts<T>& c, typename T::Int s) {
    return T::Add(T::MulLow(s, c.mul), c.one);
}
// RandomBelow's result for the advanced state s and the bound in the low 32 bits of n.
template <class T>
MORV_WIDE_INLINE typename T::Int Below(typename T::Int s, typename T::Int n) {
    return T::High(T::MulLow(s, n));
}

// The series code (offset << 32 | size) of the group of each lane's window sum: one load from the
// fine buckets, and only where a lane's fine bucket holds a threshold, the coarse buckets' cut.
template <class T>
MORV_WIDE_INLINE typename T::Int SeriesOfSum(const WideView& v, const Consts<T>& c, typename T::Real sum) {
    const typename T::Int bits = T::BitsOf(sum);
    const typename T::Int fine = T::Gather(v.FineSeries, T::Bucket(sum, bits, c.fineShift, c.fineBase, c.fineLast, c.zero));
    const typename T::Mask open = T::Less(fine, c.zero);
    if (T::None(open)) return fine;
    const typename T::Int i = T::Bucket(sum, bits, c.shift, c.base, c.last, c.zero);
    const typename T::Int twice = T::Add(i, i);
    const typename T::Int cut = T::Gather(v.CutBits, i);
    const typename T::Int lower = T::Gather(v.SeriesOf, twice);
    const typename T::Int upper = T::Gather(v.SeriesOf + 1, twice);
    return T::Select(open, fine, T::Select(T::Greater(bits, cut), lower, upper));
}

// One day of one register; returns the lanes that went bankrupt on it (bit per lane).
template <class T, bool Window, bool Wipe>
MORV_WIDE_INLINE uint32_t Step(const WideView& v, const Consts<T>& c, Lanes<T>& l, double* ring) {
    using Int = typename T::Int;
    using Real = typename T::Real;
    const typename T::Mask a = l.alive;
    const Int series = Window ? SeriesOfSum(v, c, l.sum) : c.fixedSeries;
    const Int ps = NextSeed(c, l.ps);
    const Int day = T::Add(T::High(series), Below<T>(ps, series));
    const Int at = T::Add(day, day);
    Real f;
    if constexpr (Window) {
        Real vol;
        T::GatherPairs(v.Pairs, at, vol, f);
        const Real old = T::Load(ring);
        l.sum = T::Select(a, l.sum, T::Add(T::Sub(l.sum, old), vol));
        T::StoreWhere(ring, a, old, vol);
    } else {
        f = T::Gather(v.Factors, at);
    }
    if constexpr (Wipe) {
        const Int ws = NextSeed(c, l.ws);
        const typename T::Mask wiped = T::EqualWhere(a, Below<T>(ws, c.bankr), c.zero);
        if (!T::None(wiped)) f = T::GatherWhere(f, wiped, v.Factors, T::Add(at, c.one));
        l.ws = T::Select(a, l.ws, ws);
    }
    l.ps = T::Select(a, l.ps, ps);
    l.cap = T::Select(a, l.cap, T::Sub(T::Mul(f, l.cap), c.expense));
    return T::NotAboveBits(a, l.cap, c.zerod);
}

// The lane bits of register q in the bits of all lanes.
template <class T>
MORV_WIDE_INLINE uint32_t RegisterBits(uint32_t alive, int q) {
    return alive >> (T::Lanes * q) & ((1u << T::Lanes) - 1u);
}

template <class T, int V, bool Window, bool Wipe>
MORV_WIDE inline void Days(const WideView& v, WideLanes& w, bool stopAfterEarly) {
    constexpr int L = T::Lanes;
    Consts<T> c;
    c.mul = T::SplatInt(RandomMultiplier);
    c.one = T::SplatInt(1);
    c.zero = T::SplatInt(0);
    c.bankr = T::SplatInt(v.UPROBankr);
    c.base = T::SplatInt(v.Base);
    c.last = T::SplatInt(v.Last);
    c.fixedSeries = T::SplatInt(v.FixedSeries);
    c.shift = _mm_cvtsi32_si128(v.Shift);
    c.fineBase = T::SplatInt(v.FineBase);
    c.fineLast = T::SplatInt(v.FineLast);
    c.fineShift = _mm_cvtsi32_si128(v.FineShift);
    c.expense = T::SplatReal(v.Expense);
    c.zerod = T::SplatReal(0.0);
    Lanes<T> l[V];
    for (int q = 0; q < V; ++q) {
        l[q].ps = T::Load(w.PathSeed + L * q);
        l[q].ws = T::Load(w.WipeSeed + L * q);
        l[q].cap = T::Load(w.Capital + L * q);
        l[q].sum = T::Load(w.Sum + L * q);
        l[q].alive = T::MaskOf(RegisterBits<T>(w.Alive, q));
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
            if (RegisterBits<T>(alive, q) != 0) died |= Step<T, Window, Wipe>(v, c, l[q], w.Ring[k] + L * q) << (L * q);
        if (++k == MaxWindow) k = 0;
        // Ended lanes keep their last capital; the caller ignores it.
        if (d == *mark) {
            const auto row = (mark - v.Marks) * WideMaxLanes;
            if (w.Rec != nullptr)
                for (int q = 0; q < V; ++q) T::StoreFloats(w.Rec + row + L * q, l[q].cap);
            ++mark;
        }
        if (died == 0) continue;
        alive = EndBankruptLanes(w, alive, died, d, stopAfterEarly && d < days);
        if (alive == 0) break;
        for (int q = 0; q < V; ++q) l[q].alive = T::MaskOf(RegisterBits<T>(alive, q));
    }
    for (int q = 0; q < V; ++q) {
        T::Store(w.WipeSeed + L * q, l[q].ws);
        T::Store(w.Capital + L * q, l[q].cap);
    }
    w.Alive = alive;
}

template <class T, int V>
MORV_WIDE inline void DaysOf(const WideView& v, WideLanes& w, bool window, bool wipe, bool stopAfterEarly) {
    if (window) {
        if (wipe) return Days<T, V, true, true>(v, w, stopAfterEarly);
        return Days<T, V, true, false>(v, w, stopAfterEarly);
    }
    if (wipe) return Days<T, V, false, true>(v, w, stopAfterEarly);
    Days<T, V, false, false>(v, w, stopAfterEarly);
}

// Days 13..Days of lanes 0..lanes-1 in as few registers as hold them.
template <class T, int V = 1>
MORV_WIDE inline void WideDays(const WideView& v, WideLanes& w, int lanes, bool window, bool wipe, bool stopAfterEarly) {
    static_assert(WideMaxLanes % T::Lanes == 0, "the lanes fill whole registers");
    if constexpr (V < WideMaxLanes / T::Lanes) {
        if (lanes > V * T::Lanes) return WideDays<T, V + 1>(v, w, lanes, window, wipe, stopAfterEarly);
    }
    DaysOf<T, V>(v, w, window, wipe, stopAfterEarly);
}

}  // namespace morv::wide
