#pragma once
// The results documents of --json: one per subcommand that accepts it, built from the session
// after a run that succeeded. Numbers are the values the log lines round, in the same units.
#include <string>

namespace morv::cli {

struct Invocation;

std::string AdviseResults(const Invocation& inv);
std::string EvResults(const Invocation& inv);
std::string BestRatioResults(const Invocation& inv);
std::string RecalcRisksResults(const Invocation& inv);
std::string NewUserResults(const Invocation& inv);
std::string ReplayResults(const Invocation& inv);
std::string StatusResults(const Invocation& inv);
// replay --crises
std::string CrisesResults(const Invocation& inv);
std::string ExplainResults(const Invocation& inv);

}  // namespace morv::cli
