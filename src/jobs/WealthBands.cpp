#include "jobs/WealthBands.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "jobs/EvSimulation.h"
#include "model/Calendar.h"

namespace morv {

namespace {

// The band percentiles of v by the EV report's rank rule; reorders v.
std::array<double, 5> BandOf(std::vector<double>& v) {
    std::array<double, 5> out{};
    if (v.empty()) return out;
    // Each rank is at or above the one before, so each selection runs on what lies above it.
    auto from = v.begin();
    for (std::size_t k = 0; k < BandPercents.size(); ++k) {
        const auto at = v.begin() + PercentileIndex(static_cast<int64_t>(v.size()), BandPercents[k]);
        std::nth_element(from, at, v.end());
        out[k] = *at;
        from = at;
    }
    return out;
}

int32_t RowsOf(int32_t sims, int32_t stride) { return sims < 1 ? 0 : (sims - 1) / stride + 1; }

}  // namespace

int32_t YearEnd(int32_t year, int32_t days) {
    return std::min(days, static_cast<int32_t>(std::trunc(year * BusinessDaysPerYear)));
}

YearWealth PlanYearWealth(int32_t days, int32_t sims, std::size_t budget) {
    YearWealth y;
    for (int32_t year = 1; YearEnd(year, days) < days; ++year) y.Ends.push_back(YearEnd(year, days));
    if (y.Ends.empty() || sims < 1) return y;
    const std::size_t perPath = y.Ends.size() * sizeof(float);
    const auto fit = static_cast<int64_t>(std::max<std::size_t>(budget / perPath, 1));
    y.Stride = static_cast<int32_t>((sims + fit - 1) / fit);
    return y;
}

TWealthBands WealthBandsOf(const YearWealth& years, const TArrayReal& finalWealth, int32_t days, int32_t sims) {
    TWealthBands bands;
    const int32_t stride = std::max(years.Stride, 1);
    const int32_t rows = RowsOf(sims, stride);
    const std::size_t ends = years.Ends.size();
    if (days < 1 || rows < 1 || finalWealth.size() != static_cast<std::size_t>(sims) ||
        years.Wealth.size() != static_cast<std::size_t>(rows) * ends)
        return bands;
    bands.Paths = rows;
    bands.Sims = sims;
    std::vector<double> column(static_cast<std::size_t>(rows));
    for (std::size_t y = 0; y <= ends; ++y) {
        for (int32_t r = 0; r < rows; ++r)
            column[static_cast<std::size_t>(r)] =
                y < ends ? years.Wealth[static_cast<std::size_t>(r) * ends + y]
                         : finalWealth[static_cast<std::size_t>(r) * static_cast<std::size_t>(stride)];
        const int32_t year = static_cast<int32_t>(y) + 1;
        bands.Years.push_back({year, y < ends ? years.Ends[y] : days, BandOf(column)});
    }
    return bands;
}

}  // namespace morv
