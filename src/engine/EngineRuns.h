#pragma once
// The fast engine's versions of the three runs of Simulation.h (which dispatches to them when no
// other backend is set). Results equal the plain draw-then-walk bit for bit.
#include <cstdint>

#include "model/Types.h"

namespace morv {

class Session;
struct YearWealth;

void EngineCalcBankruptcy(Session& s, int32_t total, int32_t days, double capital, double dailyExpences,
                          TRatioEntry& entry);
bool EngineSimulateBankruptByDay(Session& s, int32_t days, int32_t n, double capital, double dailyExpences,
                                 TArrayInt& bankruptByDay);
void EngineRunEvPaths(Session& s, int32_t days, int32_t sims, double capital, double dailyExpences,
                      TArrayInt& bankruptByDay, TArrayReal& finalWealth, YearWealth* years);

}  // namespace morv
