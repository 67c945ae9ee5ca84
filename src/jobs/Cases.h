#pragma once
// The calculation cases: short scripts over the engine, run on the calculation thread.
// Each returns true when it ran to its end; false when it refused (with a log line), found the
// capital too low, or was stopped by AppClosing (then with no further output).
#include <cstdint>
#include <string_view>

#include "engine/RunRequest.h"
#include "jobs/CalculationCase.h"

namespace morv {

class Session;

bool CalcBestRatio(Session& s);
bool CalcNewUser(Session& s);
bool RecalcDailyRisks(Session& s);
// The EV of the plan's paths walked with the profile's current shares.
bool CalculateEV(Session& s, const PathPlan& plan, int32_t simulations);
// The chance of running out at the shares of today's group (ShareExplain.h), kept in Results.
bool ExplainTodayShare(Session& s);

// How the log line of an error that escaped a case begins.
inline constexpr std::string_view CalculationFailedPrefix = "Calculation failed: ";

// The dispatcher; clears CalcRunning when the case has returned. An error escaping the case
// (a failed file write) is logged rather than lost; the result is then false.
bool RunCalculationCase(Session& s, TCalculationCase c);

}  // namespace morv
