#pragma once
// The crises charts: for each fall of the index (by its peak), the worst drawdown of the advice,
// all VOO and all UPRO started on the peak, and their wealth three years after it.
#include <memory>

#include "jobs/Crises.h"

class QChart;

namespace morv {
struct MarketData;
class ProfileState;
}

namespace morv::charts {

// Worst drawdown in percent, a walk that ran out at 100 %.
std::unique_ptr<QChart> CrisesDrawdownChart(const CrisesResult& r);
// The wealth three years after the peak in percent of the start capital (0 when it ran out);
// a fall whose series ends sooner has no bars.
std::unique_ptr<QChart> CrisesWealthChart(const CrisesResult& r);

// Both charts of the profile's plan in the all-days series, or charts whose caption says why
// there are none.
struct CrisesCharts {
    std::unique_ptr<QChart> drawdown, wealth;
};
CrisesCharts CrisesChartsOf(const MarketData& market, const ProfileState& profile);

}  // namespace morv::charts
