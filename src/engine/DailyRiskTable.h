#pragma once
// The death-weighted risk of a set of shares and the table of the risk budget still ahead for
// every number of business days left. Both simulate on the calculation thread alone (the
// single-stream run, which advances the process-wide generator) and return what they found.
#include <cstdint>
#include <optional>

#include "engine/RunRequest.h"
#include "market/Mortality.h"
#include "model/Types.h"

namespace morv {

// What both are asked: Sims paths of the plan walked with Shares by the day's group,
// bankruptcies weighed by Weight, scaled to TargetRisk.
struct DailyRiskRequest {
    PathPlan Plan;
    GroupArray Shares{};
    int32_t Sims = 0;
    double TargetRisk = 0;
    DeathWeight Weight;
};

struct RealRiskResult {
    double TodayRisk = 0;  // the plain limit that matches TargetRisk once deaths are weighed
    double RealRisk = 0;   // the death-weighted risk of the shares
};

// nullopt when stopped, with no simulation, or when no weighted bankruptcy was seen (said in
// the log).
std::optional<RealRiskResult> FindRealRisk(const EngineContext& ctx, const DailyRiskRequest& req);

struct DayRiskTable {
    TArrayReal Table;      // by business days left, BusinessDaysLeft + 1 entries
    double TodayRisk = 0;  // its whole budget (the last cumulative risk)
    double RealRisk = 0;   // of the shares before the table's scaling
};

// The table for a horizon of businessDaysLeft days; its entry 0 is dayZero (the old table's,
// which nothing rewrites). nullopt in the same cases as FindRealRisk.
std::optional<DayRiskTable> CreateTableDayRisk(const EngineContext& ctx, const DailyRiskRequest& req,
                                               int32_t businessDaysLeft, double dayZero);

// cumRisk by day from today -> table by business days left (businessDaysLeft + 1 entries),
// the budget being the last entry of cumRisk; table[0] is dayZero.
TArrayReal FillTableDayRisk(const TArrayReal& cumRisk, int32_t businessDaysLeft, double dayZero);

}  // namespace morv
