#pragma once
// The numbers behind each chart as CSV text, for "Export CSV...": a header line, then one row a
// point; dates yyyy-mm-dd, numbers in the program's one number format. A chart of several parts
// (the EV) writes one block per part, each with its own header, a blank line between them.
#include <string>

#include "jobs/ChartData.h"
#include "jobs/Crises.h"
#include "jobs/Replay.h"
#include "jobs/ShareExplain.h"

namespace morv {

std::string RiskBudgetCsv(const RiskBudgetData& data);
std::string EvCsv(const EvChartData& data);
// The wealth bands of the EV run by year, after the paths they were taken from.
std::string WealthBandsCsv(const EvChartData& data);
std::string GroupSharesCsv(const GroupSharesData& data);
// Every day of the history in date order, with its group 1..23.
std::string HistoryCsv(const HistoryByGroup& history);
// The plan, one row a start (each plan's final wealth, the date it ran out or nothing, its worst
// drawdown in percent), then the summary by plan.
std::string ReplayCsv(const ReplayResult& r);
// One row a fall and plan: the fall, then the plan's worst drawdown and its day, its wealth one and
// three years after the peak (nothing where the walk ended sooner), its final wealth and the date
// it ran out or nothing.
std::string CrisesCsv(const CrisesResult& r);
// The explained group's chance of running out by share, the stored share marked, after the
// group, its stored share and today's budget.
std::string ShareExplainCsv(const ShareExplainResult& r);

}  // namespace morv
