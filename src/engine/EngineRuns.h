#pragma once
// The fast engine's versions of the three runs of Simulation.h (which dispatches to them when no
// other backend is set). Results equal the plain draw-then-walk bit for bit.
#include <cstdint>

#include "model/Types.h"

namespace morv {

class RunControl;
struct MarketData;
class ProfileState;
struct EngineState;
struct YearWealth;

void EngineCalcBankruptcy(const RunControl& run, const MarketData& market, const ProfileState& profile,
                          const EngineState& engine, int32_t total, int32_t days, double capital,
                          double dailyExpences, TRatioEntry& entry);
bool EngineSimulateBankruptByDay(const RunControl& run, const MarketData& market, const ProfileState& profile,
                                 EngineState& engine, int32_t days, int32_t n, double capital, double dailyExpences,
                                 TArrayInt& bankruptByDay);
void EngineRunEvPaths(const RunControl& run, const MarketData& market, const ProfileState& profile,
                      const EngineState& engine, int32_t days, int32_t sims, double capital, double dailyExpences,
                      TArrayInt& bankruptByDay, TArrayReal& finalWealth, YearWealth* years);

}  // namespace morv
