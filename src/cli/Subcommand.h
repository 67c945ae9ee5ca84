#pragma once
// What a subcommand declares (its options) and what it is handed when it runs.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "cli/PlotHook.h"

namespace morv {
class Session;
}

namespace morv::cli {

class TerminalFrontEnd;

struct OptionDef {
    std::string name;       // "--profile"
    std::string valueName;  // "NAME"; empty for a flag without value
    bool required = false;
    std::string help;
};

struct Invocation;

struct Subcommand {
    std::string name;
    std::string summary;
    std::vector<OptionDef> options;
    // Returns the exit code; throws UsageError or RequestRefused to end early.
    std::function<int(Invocation&)> run;
    // The results document of --json after a run that returned 0; a command without one does
    // not accept --json.
    std::function<std::string(const Invocation&)> results = {};
};

// The option that asks for the results document.
inline constexpr std::string_view JsonOption = "--json";
// The command with --json added to its options.
Subcommand WithJson(Subcommand c, std::function<std::string(const Invocation&)> results);

// The parsed options of one run and the session they apply to.
struct Invocation {
    const Subcommand& command;
    std::map<std::string, std::string, std::less<>> values;  // option -> value ("" for flags)
    Session& session;
    TerminalFrontEnd& ui;
    // Draws the pictures of --plot; empty when this program cannot draw.
    PlotHook plot = {};

    bool Has(std::string_view option) const;
    // The value of an option given on the command line; UsageError when it is absent.
    const std::string& Value(std::string_view option) const;
    std::string ValueOr(std::string_view option, const std::string& def) const;
    // The value read as a number; UsageError naming the option when it is not one.
    double Real(std::string_view option, double def) const;
    int64_t Integer(std::string_view option, int64_t def) const;
};

// "usage: morv-cli advise --profile NAME [common options]"
std::string UsageLine(const Subcommand& c);
std::string GeneralUsage(const std::vector<Subcommand>& table);
std::string SubcommandHelp(const Subcommand& c);

}  // namespace morv::cli
