#include "jobs/WealthPlanOfRun.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "jobs/EvSimulation.h"

namespace morv {

WealthPlan WealthPlanOfRun(const YearWealth& years, const EvTallies& paths, int32_t days, int32_t sims, double date,
                           double capital) {
    WealthPlan plan;
    plan.Date = std::trunc(date);
    plan.Capital = capital;
    plan.Sims = sims;
    const int32_t stride = std::max(years.Stride, 1);
    const int32_t rows = sims < 1 ? 0 : (sims - 1) / stride + 1;
    const std::size_t ends = years.Ends.size();
    if (days < 1 || rows < 1 || paths.FinalWealth.size() != static_cast<std::size_t>(sims) ||
        paths.BankruptByDay.size() < static_cast<std::size_t>(days) + 1 ||
        years.Wealth.size() != static_cast<std::size_t>(rows) * ends)
        return plan;
    plan.Paths = rows;
    std::vector<double> column(static_cast<std::size_t>(rows));
    int64_t runOut = 0;
    int32_t counted = 0;
    for (std::size_t y = 0; y <= ends; ++y) {
        const int32_t day = y < ends ? years.Ends[y] : days;
        for (; counted < day; ++counted) runOut += paths.BankruptByDay[static_cast<std::size_t>(counted) + 1];
        for (int32_t r = 0; r < rows; ++r)
            column[static_cast<std::size_t>(r)] =
                y < ends ? years.Wealth[static_cast<std::size_t>(r) * ends + y]
                         : paths.FinalWealth[static_cast<std::size_t>(r) * static_cast<std::size_t>(stride)];
        std::sort(column.begin(), column.end());
        WealthPlanYear row;
        row.Day = day;
        row.RunOutPercent = static_cast<double>(runOut) * 100 / sims;
        for (int k = 1; k <= PlanPercentiles; ++k)
            row.Wealth[static_cast<std::size_t>(k - 1)] = column[static_cast<std::size_t>(PercentileIndex(rows, k))];
        plan.Years.push_back(row);
    }
    return plan;
}

}  // namespace morv
