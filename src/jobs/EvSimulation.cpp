#include "jobs/EvSimulation.h"

#include <algorithm>
#include <cmath>
#include <utility>


namespace morv {

std::optional<double> EvDailyPercent(double ev, double capital, int32_t days) {
    if (days < 1) return std::nullopt;
    return (std::pow(ev / capital, 1.0 / days) - 1) * 100;
}

void SortReals(TArrayReal& a, int64_t lo, int64_t hi) {
    if (hi <= lo) return;
    const double pivot = a[hi - (hi - lo) / 2];
    int64_t i = lo, j = hi;
    do {
        while (a[i] < pivot) ++i;
        while (a[j] > pivot) --j;
        if (i <= j) {
            std::swap(a[i], a[j]);
            ++i;
            --j;
        }
    } while (j > i);
    if (j > lo) SortReals(a, lo, j);
    if (i < hi) SortReals(a, i, hi);
}

int64_t PercentileIndex(int64_t sims, int32_t p) { return std::max<int64_t>(0, sims * p / 100 - 1); }

}  // namespace morv
