#pragma once
// The subcommands of morv-cli.
#include <ostream>
#include <string>
#include <vector>

#include "cli/Subcommand.h"

namespace morv::cli {

// Runs morv-cli with its arguments (without the program name); returns the exit code:
// 0 success, 1 refusal (message on stderr), 2 usage error, 130 a calculation stopped by Ctrl+C.
// plot draws the pictures of --plot (none: --plot is refused).
int RunCli(const std::vector<std::string>& args, const std::string& executableDir, const PlotHook& plot = {});

// The same on given streams and command table; the progress line is drawn only when asked.
int RunCli(const std::vector<std::string>& args, const std::string& executableDir, std::ostream& out,
           std::ostream& err, const std::vector<Subcommand>& table, bool showProgress = false,
           const PlotHook& plot = {});

// Every subcommand of morv-cli, in the order the usage lists them.
const std::vector<Subcommand>& Subcommands();

}  // namespace morv::cli
