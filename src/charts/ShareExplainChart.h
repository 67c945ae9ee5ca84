#pragma once
// The "Today's share" chart: the chance of running out by the UPRO share of one group, plain and
// weighted by the chance to be alive, with the stored share and today's risk budget marked.
#include <memory>
#include <optional>

#include "jobs/ShareExplain.h"

class QChart;

namespace morv::charts {

std::unique_ptr<QChart> ShareExplainChart(const std::optional<ShareExplainResult>& r);

}  // namespace morv::charts
