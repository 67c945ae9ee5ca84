#pragma once
// The calculation cases: short scripts over the engine, run on the calculation thread.
#include "jobs/CalculationCase.h"

namespace morv {

class Session;

void CalcBestRatio(Session& s);
void CalcNewUser(Session& s);
void RecalcDailyRisks(Session& s);
void CalculateEV(Session& s, int32_t days, int32_t simulations, double capital, double dailyExpences);

// The dispatcher; clears CalcRunning when the case has returned.
void RunCalculationCase(Session& s, TCalculationCase c);

}  // namespace morv
