// morv-cli: the command-line front end.
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "cli/Commands.h"
#ifdef MORV_WITH_CHARTS
#include "charts/HeadlessPlot.h"
#endif

namespace {
// The installation folder defaults to the folder of the executable itself.
std::string ExecutableDir(const char* argv0) {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) exe = std::filesystem::absolute(argv0, ec);
    return exe.parent_path().string();
}

// The pictures of --plot, when this program is built with the charts.
morv::cli::PlotHook Plotter() {
#ifdef MORV_WITH_CHARTS
    return [](const morv::MarketData& market, const morv::ProfileState& profile, const morv::CaseResults& results,
              morv::cli::PlotSet set, const std::string& file) {
        switch (set) {
            case morv::cli::PlotSet::Ev: return morv::charts::PlotEvHeadless(market, results, file);
            case morv::cli::PlotSet::Risks: return morv::charts::PlotRisksHeadless(market, profile, file);
            case morv::cli::PlotSet::Replay: return morv::charts::PlotReplayHeadless(market, profile, file);
            case morv::cli::PlotSet::Status: return morv::charts::PlotStatusHeadless(profile, file);
            case morv::cli::PlotSet::Crises: return morv::charts::PlotCrisesHeadless(market, profile, file);
            case morv::cli::PlotSet::Explain: return morv::charts::PlotExplainHeadless(results, file);
        }
        return std::string("Cannot draw " + file + ".");
    };
#else
    return {};
#endif
}
}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return morv::cli::RunCli(args, ExecutableDir(argv[0]), Plotter());
}
