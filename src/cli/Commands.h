#pragma once
// The subcommands of morv-cli.
#include <string>
#include <vector>

namespace morv::cli {

// Runs morv-cli with its arguments (without the program name); returns the exit code:
// 0 success, 1 refusal (message on stderr), 2 usage error.
int RunCli(const std::vector<std::string>& args, const std::string& executableDir);

}  // namespace morv::cli
