#pragma once
// The death-weighted risk of the current shares and the table of the risk budget still ahead
// for every number of business days left. Both simulate on the calculation thread alone.
#include <cstdint>

#include "model/Types.h"

namespace morv {

class Installation;
class RunControl;
struct MarketData;
class ProfileState;
struct EngineState;
struct TParameter;

// Both simulate the saved shares once the death weight is found: GroupRatios becomes
// SavedGroupRatios and FixedGroup -1 for that run and stay so, and the run advances RandSeed.

// Sets TodayRisk (the plain limit that matches TargetRisk once deaths are weighed) and RealRisk.
// False, with TodayRisk and RealRisk unchanged, when stopped, when the age or horizon has no
// mortality weight, or when no weighted bankruptcy was seen.
bool FindRealRisk(const RunControl& run, const MarketData& market, ProfileState& profile, EngineState& engine,
                  int32_t days, int32_t n, double capital, double dailyExpences);

// Rebuilds TableDayRisk, sets TodayRisk and RealRisk (of the shares before the table's scaling)
// and saves the table. False, with nothing changed and nothing written, in the same cases as
// FindRealRisk.
bool CreateTableDayRisk(const Installation& install, const RunControl& run, const MarketData& market,
                        ProfileState& profile, EngineState& engine, int32_t days, int32_t n, double capital,
                        double dailyExpences);

// cumRisk by day from today -> table by business days left (BusinessDaysLeft + 1 entries);
// sets p.TodayRisk to the last entry of cumRisk. table[0] keeps its value.
void FillTableDayRisk(TParameter& p, TArrayReal& table, const TArrayReal& cumRisk);

}  // namespace morv
