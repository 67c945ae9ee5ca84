#pragma once
// The replay chart: the final stock wealth of each start for the advice, all VOO and all UPRO,
// by start year on a logarithmic axis, with the starts that ran out marked below the lowest
// wealth (a log axis has no 0).
#include <QColor>
#include <memory>

#include "jobs/Replay.h"

class QChart;

namespace morv {
struct MarketData;
class ProfileState;
}

namespace morv::charts {

std::unique_ptr<QChart> ReplayChart(const ReplayResult& r);
// The colour of a plan (by ReplayKind) in the replay's charts; the ink one follows the text colour (MarkInk).
QColor ReplayKindColor(int k);
bool IsInkKind(int k);
// The chart of the profile's plan replayed through the all-days series, or one whose caption
// says why there is no replay.
std::unique_ptr<QChart> ReplayChartOf(const MarketData& market, const ProfileState& profile);

}  // namespace morv::charts
