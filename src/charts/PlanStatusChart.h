#pragma once
// The newest plan's wealth by year from its day, 10th to 90th percentile, with the capitals
// recorded since drawn on it.
#include <memory>

#include "jobs/PlanStatus.h"

class QChart;

namespace morv {
class ProfileState;
}

namespace morv::charts {

std::unique_ptr<QChart> PlanStatusChart(const PlanStatus& status);
// The chart of the profile's files, or one whose caption says why there is none.
std::unique_ptr<QChart> PlanStatusChartOf(const ProfileState& profile);

}  // namespace morv::charts
