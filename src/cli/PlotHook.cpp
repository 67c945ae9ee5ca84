#include "cli/PlotHook.h"

#include "cli/CliErrors.h"
#include "cli/Subcommand.h"
#include "cli/TerminalFrontEnd.h"
#include "jobs/Session.h"
#include "model/AtomicFile.h"

namespace morv::cli {

namespace {
constexpr const char* PlotOption = "--plot";
}

void CheckPlotOption(const Invocation& inv) {
    if (!inv.Has(PlotOption)) return;
    if (!inv.plot)
        throw Refusal("This morv-cli was built without charts: --plot " + inv.Value(PlotOption) +
                      " cannot be drawn. Nothing was run.");
    // A device or a folder at that name would only be found after a run of minutes.
    try {
        CheckSaveTarget(inv.Value(PlotOption));
    } catch (const FileError& e) {
        throw Refusal(std::string(e.what()) + ". Nothing was run.");
    }
}

int PlotAfterRun(Invocation& inv, PlotSet set, int code) {
    if (code != 0 || !inv.Has(PlotOption)) return code;
    const std::string error =
        inv.plot(inv.session.Market, inv.session.Profile, inv.session.Results, set, inv.Value(PlotOption));
    if (error.empty()) return 0;
    inv.ui.ShowError(error);
    return 1;
}

}  // namespace morv::cli
