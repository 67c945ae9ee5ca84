// build-data: the bundled market data of an installation folder, from the source tables.
#include <cmath>
#include <initializer_list>
#include <optional>
#include <utility>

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

template <class T>
T Choice(const Invocation& inv, const char* option, std::initializer_list<std::pair<const char*, T>> choices, T def) {
    if (!inv.Has(option)) return def;
    const std::string& v = inv.Value(option);
    std::string names;
    for (const auto& [name, value] : choices) {
        if (v == name) return value;
        names += names.empty() ? name : std::string(" or ") + name;
    }
    throw UsageError(std::string(option) + " must be " + names + ", not \"" + v + "\"");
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
    r.model.returns = Choice(inv, "--returns", {{"price", Returns::Price}, {"total", Returns::Total}}, Returns::Total);
    r.model.terms = Choice(inv, "--terms", {{"nominal", Terms::Nominal}, {"real", Terms::Real}}, Terms::Real);
    UproModel& upro = r.model.upro;
    upro.leverage = RealIn(inv, "--leverage", 3, 1, 10);
    upro.expenseRatio = RealIn(inv, "--expense-ratio", 0.0091, 0, 1);
    upro.historicalFinancing = inv.ValueOr("--financing-rate", "historical") == "historical";
    if (!upro.historicalFinancing) upro.financingRate = RealIn(inv, "--financing-rate", 0.03, 0, 1);
    if (inv.Has("--spread") && !upro.historicalFinancing)
        throw UsageError("--spread applies to --financing-rate historical only");
    upro.spread = RealIn(inv, "--spread", DefaultSpread, -0.05, 0.2);
    r.replaceHistory = inv.Has("--replace-history");
    if (inv.Has("--closes")) r.closes = inv.Value("--closes");
    auto userSeries = [&](const char* option, bool needed, const char* needs) -> std::optional<std::string> {
        if (!inv.Has(option)) return std::nullopt;
        if (!r.closes) throw UsageError(std::string(option) + " goes with --closes FILE");
        if (!needed) throw UsageError(std::string(option) + " applies to " + needs + " only");
        return inv.Value(option);
    };
    if (auto v = userSeries("--tbill", upro.historicalFinancing, "--financing-rate historical")) r.billRates = *v;
    if (auto v = userSeries("--cpi", r.model.terms == Terms::Real, "--terms real")) r.consumerPrices = *v;
    r.dividendYield = userSeries("--dividend-yield", r.model.returns == Returns::Total, "--returns total");
    Report(inv.session.Run.Ui(), r, BuildInstallationData(r));
    return 0;
}

}  // namespace morv::cli
