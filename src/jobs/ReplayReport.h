#pragma once
// The replay as lines of text: what the command prints and the charts window shows.
#include <string>
#include <vector>

#include "jobs/Replay.h"

namespace morv {

// "In-sample: ...", and for the bundled series the line that its dates are approximate.
std::vector<std::string> ReplayNotes(const ReplaySeries& r);

// A head line with the plan, the table (one row per start: its date, then final wealth or
// "ran out <date>" and the worst drawdown of each plan), the summary, then ReplayNotes.
std::vector<std::string> ReplayReportLines(const ReplayResult& r);

}  // namespace morv
