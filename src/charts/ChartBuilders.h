#pragma once
// QChart objects made from the chart data of a session. Each maker returns a chart the caller
// owns; a chart with nothing to show carries a caption that says why.
#include <QString>
#include <memory>
#include <optional>

#include "jobs/ChartData.h"

class QChart;

namespace morv::charts {

// The caption of the EV charts before any EV run.
inline const QString NoEvCaption = QStringLiteral("No EV yet: press \"Calculate EV\" in the main window");

std::unique_ptr<QChart> RiskBudgetChart(const RiskBudgetData& data);
// The distribution of final stock wealth with its percentiles and the EV.
std::unique_ptr<QChart> EvHistogramChart(const std::optional<EvChartData>& data);
// The 10th to 90th percentile of stock wealth at the end of each year from today.
std::unique_ptr<QChart> WealthBandsChart(const std::optional<EvChartData>& data);
// The share of paths bankrupt by the end of each year, plain and weighted by mortality.
std::unique_ptr<QChart> BankruptcyChart(const std::optional<EvChartData>& data);
// One bar per volatility group; today's group is the selected bar.
std::unique_ptr<QChart> GroupSharesChart(const GroupSharesData& data);
// The closes of the history, one series per volatility group in the group's colour.
std::unique_ptr<QChart> HistoryChart(const HistoryByGroup& data);

// An empty chart with the title, in the look all charts share.
std::unique_ptr<QChart> NewChart(const QString& title);

// Milliseconds since 1970 of a day count, at noon local time, for a date axis.
qint64 DayToMSecs(double day);

}  // namespace morv::charts
