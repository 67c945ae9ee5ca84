#pragma once
// The walk of up to 16 paths side by side in vector registers, on processors with AVX2 or
// AVX-512: days 1..12 lane by lane as in the plain walk, then every later day of all lanes at
// once. Each lane does the plain walk's operations in the same order (a multiply, then a
// subtraction or an addition: never a fused one), so every lane's result is the plain walk's.
#include <cstdint>

#include "engine/BatchData.h"
#include "engine/PathWalker.h"

namespace morv {

inline constexpr int WideMaxLanes = 16;

// The lanes' state from day 13 on, one array per field so that a vector loads a field of all.
struct alignas(64) WideLanes {
    uint64_t PathSeed[WideMaxLanes];  // generator states in the low 32 bits
    uint64_t WipeSeed[WideMaxLanes];
    double Capital[WideMaxLanes];
    double Sum[WideMaxLanes];
    double Ring[MaxWindow][WideMaxLanes];  // slot 0 holds day 1's Volat when day 13 is walked
    int32_t BankruptDay[WideMaxLanes];     // 0 until the lane goes bankrupt
    uint32_t Alive;                        // bit j: lane j still walks
    float* Rec;                            // null, or the capitals on the marks, WideMaxLanes a row
};

// Records the lanes that went bankrupt on day d and returns the lanes still walking; with
// stopEarly a bankruptcy also ends every lane after it, as in WalkLanes.
inline uint32_t EndBankruptLanes(WideLanes& w, uint32_t alive, uint32_t died, int32_t d, bool stopEarly) {
    for (int j = 0; j < WideMaxLanes; ++j) {
        if (!(died >> j & 1u) || !(alive >> j & 1u)) continue;
        w.BankruptDay[j] = d;
        alive &= ~(1u << j);
        if (stopEarly) alive &= (1u << j) - 1u;
    }
    return alive;
}

// Days 13..Days of lanes 0..lanes-1 (the others are ignored). window: the groups follow the
// window; otherwise days come from the fixed group. stopAfterEarly: as for WalkLanes.
void WideDaysAvx2(const WideView& v, WideLanes& w, int lanes, bool window, bool wipe, bool stopAfterEarly);
void WideDaysAvx512(const WideView& v, WideLanes& w, int lanes, bool window, bool wipe, bool stopAfterEarly);

// The lanes the batch's vector walk takes at most: 0 when it walks without vectors.
inline int WideLaneCount(const BatchData& b) {
    switch (b.Simd) {
        case SimdLevel::Avx512: return 16;
        case SimdLevel::Avx2: return 16;
        default: return 0;
    }
}

// WalkLanes for up to WideMaxLanes lanes with the batch's vector instructions (b.Simd is not
// Plain): the same results, lane for lane.
template <bool Window, bool FixedShares, bool Wipe>
inline void WalkWide(const BatchData& b, const uint32_t* pathSeed, uint32_t* wipeSeed, int active,
                     bool stopAfterEarly, PathOutcome* out, float* rec = nullptr) {
    static_assert(!(Window && FixedShares), "a fixed share comes only with a fixed group");
    PathState p[WideMaxLanes];
    for (int j = 0; j < active; ++j) {
        p[j] = PathState{pathSeed[j], wipeSeed[j], b.Capital};
        out[j] = PathOutcome{};
    }
    const int32_t days = b.Days;
    uint32_t alive = (1u << active) - 1u;
    const int32_t first = days < MaxWindow ? days : MaxWindow;
    for (int32_t d = 1; d <= first && alive != 0; ++d)
        for (int j = 0; j < active; ++j)
            if ((alive >> j & 1u) && !StepBaseDay<FixedShares, Wipe>(b, p[j], d)) {
                out[j].BankruptDay = d;
                alive &= ~(1u << j);
                if (stopAfterEarly && d < days) alive &= (1u << j) - 1u;
            }
    if (days > MaxWindow && alive != 0) {
        WideLanes w{};
        for (int j = 0; j < active; ++j) {
            w.PathSeed[j] = p[j].PathSeed;
            w.WipeSeed[j] = p[j].WipeSeed;
            w.Capital[j] = p[j].Capital;
            if constexpr (Window) {
                w.Sum[j] = p[j].Sum;
                for (int k = 0; k < MaxWindow; ++k) w.Ring[k][j] = p[j].Ring[k];
            }
        }
        w.Alive = alive;
        w.Rec = rec;
        if (b.Simd == SimdLevel::Avx512)
            WideDaysAvx512(b.Wide, w, active, Window, Wipe, stopAfterEarly);
        else
            WideDaysAvx2(b.Wide, w, active, Window, Wipe, stopAfterEarly);
        for (int j = 0; j < active; ++j) {
            p[j].WipeSeed = static_cast<uint32_t>(w.WipeSeed[j]);
            p[j].Capital = w.Capital[j];
            if (w.BankruptDay[j] > 0) out[j].BankruptDay = w.BankruptDay[j];
        }
    }
    for (int j = 0; j < active; ++j) {
        wipeSeed[j] = p[j].WipeSeed;
        if (out[j].BankruptDay == 0) out[j].Capital = p[j].Capital;
    }
}

}  // namespace morv
