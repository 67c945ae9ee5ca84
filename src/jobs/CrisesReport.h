#pragma once
// The crises as lines of text: what `replay --crises` prints.
#include <string>
#include <vector>

#include "jobs/Crises.h"

namespace morv {

// The notes under the table: the units, the falls that could not be started, the replay's notes.
std::vector<std::string> CrisesNotes(const CrisesResult& r);

// A head line with the plan and the falls found, then per fall its line (peak, trough, depth)
// and one line per plan: worst drawdown and its day, the wealth one and three years after the
// peak, the final wealth or the day it ran out; then CrisesNotes.
std::vector<std::string> CrisesReportLines(const CrisesResult& r);

}  // namespace morv
