#pragma once
// The pictures of morv-cli --plot: drawn without a display, in a program that has no Qt
// application of its own.
#include <string>

namespace morv {
struct CaseResults;
struct MarketData;
class ProfileState;
}

namespace morv::charts {

// Writes the EV run's charts (EvSheet), the recalculation's (RiskSheet) or the replay's
// (ReplaySheet) into file, as SVG when its name ends in .svg, else as PNG; returns the message naming the file when that fails, else an empty text.
std::string PlotEvHeadless(const MarketData& market, const CaseResults& results, const std::string& file);
std::string PlotRisksHeadless(const MarketData& market, const ProfileState& profile, const std::string& file);
std::string PlotReplayHeadless(const MarketData& market, const ProfileState& profile, const std::string& file);
// The newest plan of the profile with the capitals recorded since.
std::string PlotStatusHeadless(const ProfileState& profile, const std::string& file);
std::string PlotCrisesHeadless(const MarketData& market, const ProfileState& profile, const std::string& file);
// The chance of running out by share of the last explanation (ShareExplainChart).
std::string PlotExplainHeadless(const CaseResults& results, const std::string& file);

}  // namespace morv::charts
