// build-data: the bundled market data of an installation folder, from the source tables.
#include <cmath>

#include "cli/CliErrors.h"
#include "cli/InstallationData.h"
#include "cli/Subcommand.h"
#include "model/Format.h"
#include "model/Installation.h"
#include "jobs/Session.h"

namespace morv::cli {

namespace {

double RealIn(const Invocation& inv, const char* option, double def, double lo, double hi) {
    double v = inv.Real(option, def);
    if (!(v >= lo && v <= hi))
        throw UsageError(std::string(option) + " must lie from " + FormatGeneral(lo) + " to " + FormatGeneral(hi));
    return v;
}

void Report(FrontEnd& ui, const BuildDataRequest& r, const BuildDataSummary& sum) {
    ui.AddLogLine("Installation data written to " + r.home.string());
    ui.AddLogLine("price_i.txt: " + std::to_string(sum.days) + " days");
    std::string counts;
    for (int g = 0; g < GroupCount; ++g) {
        if (g) counts += ' ';
        counts += std::to_string(sum.groupDays[g]);
        if (sum.groupDays[g] == 0) ui.ShowMessage("Warning: volatility group " + std::to_string(g + 1) + " has no days.");
    }
    ui.AddLogLine("days of the groups 1 to 23: " + counts);
    ui.AddLogLine("Prob_Death: " + std::to_string(sum.mortalityFiles) + " tables");
    if (sum.history == HistoryWrite::Written)
        ui.AddLogLine("SNP_500.txt: " + std::to_string(sum.historyDays) + " days");
    else
        ui.ShowMessage("SNP_500.txt kept: it holds quotes added since the last build (--replace-history replaces it).");
}

}  // namespace

int RunBuildData(Invocation& inv) {
    BuildDataRequest r;
    // The data are the installation's, written where the programs read them; an installed
    // program's data folder is only read, so the folder to write must be named.
    const Installation& install = inv.session.Install;
    if (install.DataDir() != install.Home())
        throw UsageError("build-data needs --home DIR here: this morv-cli reads its data from " +
                         install.DataDir().string() + ", which it never writes");
    r.home = install.DataDir();
    r.sources = inv.Value("--sources");
    r.model.leverage = RealIn(inv, "--leverage", 3, 1, 10);
    r.model.expenseRatio = RealIn(inv, "--expense-ratio", 0.0091, 0, 1);
    r.model.financingRate = RealIn(inv, "--financing-rate", 0.03, 0, 1);
    r.replaceHistory = inv.Has("--replace-history");
    Report(inv.session.Run.Ui(), r, BuildInstallationData(r));
    return 0;
}

}  // namespace morv::cli
