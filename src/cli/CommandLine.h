#pragma once
// Splits a morv-cli command line into the common options, the subcommand and its options.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "cli/Subcommand.h"

namespace morv::cli {

// The options every subcommand accepts, before or after its name.
struct CommonOptions {
    std::optional<std::string> home;
    std::optional<double> today;    // a day count without time of day
    std::optional<int32_t> threads;  // the engine's threads, and its workers unless --workers
    std::optional<int32_t> workers;  // the workers a batch is split into, which fix the results
    std::optional<uint32_t> seed;
};

struct CommandLine {
    CommonOptions common;
    const Subcommand* command = nullptr;  // null with --help and no subcommand named
    std::map<std::string, std::string, std::less<>> values;
    bool help = false;     // -h or --help
    bool version = false;  // --version
};

// Throws UsageError naming the problem: an unknown subcommand or option, an option given twice, a
// missing or bad value, a missing required option. --help (or -h), then --version, anywhere win
// over every other problem.
CommandLine ParseCommandLine(const std::vector<std::string>& args, const std::vector<Subcommand>& table);

// The date of an option: dd.mm.yyyy as the program writes dates, or yyyy-mm-dd; a four-digit
// year, no time. Throws UsageError naming the option otherwise.
double ReadDateOption(const std::string& option, const std::string& text);

// The usage text of the common options.
std::string CommonOptionsHelp();

// "morv-cli 4.0"
std::string VersionLine();

}  // namespace morv::cli
