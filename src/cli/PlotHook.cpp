#include "cli/PlotHook.h"

#include <filesystem>
#include <system_error>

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
    // A device, a folder, or a folder that is missing or cannot be written would only be found
    // after a run of minutes, with its results stored and no picture.
    const std::filesystem::path file = inv.Value(PlotOption);
    try {
        CheckSaveTarget(file);
    } catch (const FileError& e) {
        throw Refusal(std::string(e.what()) + ". Nothing was run.");
    }
    const std::filesystem::path folder = file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec))
        throw Refusal("Cannot write file " + file.string() + ": the folder " + folder.string() +
                      " does not exist. Nothing was run.");
    if (!inv.session.Install.WritableProbe(folder))
        throw Refusal("Cannot write file " + file.string() + ": the folder " + folder.string() +
                      " cannot be written. Nothing was run.");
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
