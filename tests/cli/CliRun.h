#pragma once
// Runs morv-cli in-process and keeps its exit code and both output streams.
#include <sstream>
#include <string>
#include <vector>

#include "cli/Commands.h"

namespace morv::test {

struct CliResult {
    int code = -1;
    std::string out, err;
};

inline CliResult RunMorvCli(const std::vector<std::string>& args,
                            const std::vector<cli::Subcommand>& table = cli::Subcommands()) {
    std::ostringstream out, err;
    CliResult r;
    r.code = cli::RunCli(args, "", out, err, table);
    r.out = out.str();
    r.err = err.str();
    return r;
}

}  // namespace morv::test
