#pragma once
// The pictures morv-cli --plot draws after a run. Drawing needs a graphics library, which this
// library does not use: the program hands in the drawing as a hook, and without one --plot is
// refused.
#include <functional>
#include <optional>
#include <string>

namespace morv {
struct CaseResults;
struct MarketData;
class ProfileState;
}

namespace morv::cli {

struct Invocation;

// Ev: the final wealth and the bankruptcy by year; Risks: the risk budget and the UPRO shares;
// Replay: the final wealth of each start of the replay; Crises: the walks from the peaks of the
// falls; Status: the newest plan's wealth by year with the recorded capitals; Explain: the chance
// of running out by share.
enum class PlotSet { Ev, Risks, Replay, Crises, Status, Explain };

// Draws the pictures of a finished run into file; returns the message naming the file when
// that fails, else an empty text.
using PlotHook = std::function<std::string(const MarketData& market, const ProfileState& profile,
                                            const CaseResults& results, PlotSet set, const std::string& file)>;

// The picture's format by the file's extension (.png or .svg, in any case); nullopt for any other.
enum class PlotFormat { Png, Svg };
std::optional<PlotFormat> PlotFormatOf(const std::string& file);

// Throws RequestRefused when --plot is given but this program cannot draw, its name is not of a known
// format, its file exists and is not a regular file, or its folder is missing or cannot be
// written, before anything runs.
void CheckPlotOption(const Invocation& inv);
// After a run that ended with exit code 0, draws the --plot picture; the exit code after it.
int PlotAfterRun(Invocation& inv, PlotSet set, int code);

}  // namespace morv::cli
