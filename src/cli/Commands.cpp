#include "cli/Commands.h"

#include <filesystem>
#include <iostream>
#include <unistd.h>

#include "cli/CliErrors.h"
#include "cli/CommandLine.h"
#include "cli/SessionSetup.h"
#include "cli/TerminalFrontEnd.h"
#include "cli/TerminalInterrupt.h"
#include "model/DataFolders.h"
#include "jobs/Session.h"

namespace morv::cli {

namespace {

// The usage of the subcommand the arguments name, or the general one.
std::string UsageFor(const std::vector<std::string>& args, const std::vector<Subcommand>& table) {
    for (const auto& a : args)
        for (const auto& c : table)
            if (c.name == a) return UsageLine(c);
    return "usage: morv-cli [common options] <subcommand> [options]   (morv-cli --help lists them)";
}

DataFolders FoldersOf(const CommonOptions& c, const std::string& executableDir) {
    std::optional<std::filesystem::path> home;
    if (c.home) home = std::filesystem::absolute(*c.home);
    const std::filesystem::path exe = executableDir.empty() ? std::filesystem::current_path() : std::filesystem::path(executableDir);
    return ChooseDataFolders(home, exe);
}

int RunParsed(const CommandLine& cl, const std::string& executableDir, std::ostream& out, std::ostream& err,
              bool showProgress, const PlotHook& plot) {
    TerminalFrontEnd ui(out, err, showProgress);
    try {
        const DataFolders folders = FoldersOf(cl.common, executableDir);
        SeedUserFolder(folders);
        Session s(folders, std::filesystem::current_path(), ui);
        ApplyCommonOptions(s.Run, s.Engine, cl.common);
        Invocation inv{*cl.command, cl.values, s, ui, plot};
        const bool json = cl.command->results && inv.Has(JsonOption);
        ui.SetLogToErr(json);
        int code = 0;
        {
            const TerminalInterrupt interrupt(s.Run);
            code = cl.command->run(inv);
        }
        // Stopped by Ctrl+C: the exit of an interrupted program.
        if (s.Run.LastRunStopped()) code = InterruptedExit;
        // Exit 1 promises the reason on stderr, also where only the log gave it.
        if (code != 0) ui.RepeatLogReasonOnErr();
        // A refused run prints no document at all: its reason is on stderr, as without --json.
        if (json && code == 0) ui.PrintDocument(cl.command->results(inv));
        return code;
    } catch (const UsageError& e) {
        ui.ShowError("morv-cli: " + std::string(e.what()) + "\n" + UsageLine(*cl.command));
        return 2;
    } catch (const RequestRefused& e) {
        ui.ShowError(e.what());
        return 1;
    } catch (const std::exception& e) {
        ui.ShowError("morv-cli: " + std::string(e.what()));
        return 1;
    }
}

}  // namespace

int RunCli(const std::vector<std::string>& args, const std::string& executableDir, std::ostream& out,
           std::ostream& err, const std::vector<Subcommand>& table, bool showProgress,
           const PlotHook& plot) {
    CommandLine cl;
    try {
        cl = ParseCommandLine(args, table);
    } catch (const UsageError& e) {
        err << "morv-cli: " << e.what() << "\n" << UsageFor(args, table) << "\n";
        return 2;
    }
    if (cl.help) {
        out << (cl.command ? SubcommandHelp(*cl.command) : GeneralUsage(table)) << std::flush;
        return 0;
    }
    if (cl.version) {
        out << VersionLine() << "\n" << std::flush;
        return 0;
    }
    return RunParsed(cl, executableDir, out, err, showProgress, plot);
}

int RunCli(const std::vector<std::string>& args, const std::string& executableDir, const PlotHook& plot) {
    return RunCli(args, executableDir, std::cout, std::cerr, Subcommands(), isatty(STDERR_FILENO) == 1, plot);
}

}  // namespace morv::cli
