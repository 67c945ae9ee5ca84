#include "cli/Subcommand.h"

#include "cli/CliErrors.h"
#include "cli/CommandLine.h"
#include "model/Format.h"
#include "model/UsageText.h"

namespace morv::cli {

bool Invocation::Has(std::string_view option) const { return values.find(option) != values.end(); }

const std::string& Invocation::Value(std::string_view option) const {
    auto it = values.find(option);
    if (it == values.end()) throw UsageError(command.name + " needs " + std::string(option));
    return it->second;
}

std::string Invocation::ValueOr(std::string_view option, const std::string& def) const {
    auto it = values.find(option);
    return it == values.end() ? def : it->second;
}

double Invocation::Real(std::string_view option, double def) const {
    auto it = values.find(option);
    if (it == values.end()) return def;
    auto v = ParseReal(it->second);
    if (!v) throw UsageError(std::string(option) + " needs a number, not \"" + it->second + "\"");
    return *v;
}

int64_t Invocation::Integer(std::string_view option, int64_t def) const {
    auto it = values.find(option);
    if (it == values.end()) return def;
    auto v = ParseInt(it->second);
    if (!v) throw UsageError(std::string(option) + " needs a whole number, not \"" + it->second + "\"");
    return *v;
}

Subcommand WithJson(Subcommand c, std::function<std::string(const Invocation&)> results) {
    c.options.push_back({std::string(JsonOption), "", false,
                         "print the results as one JSON document on stdout; the log lines go to stderr"});
    c.results = std::move(results);
    return c;
}

std::string UsageLine(const Subcommand& c) {
    std::string line = "usage: morv-cli " + c.name;
    for (const auto& o : c.options) {
        std::string part = o.name + (o.valueName.empty() ? "" : " " + o.valueName);
        line += o.required ? " " + part : " [" + part + "]";
    }
    return line + " [common options]";
}

std::string GeneralUsage(const std::vector<Subcommand>& table) {
    std::vector<std::pair<std::string, std::string>> rows;
    for (const auto& c : table) rows.emplace_back(c.name, c.summary);
    return "usage: morv-cli [common options] <subcommand> [options]\nsubcommands:\n" + AlignedColumns(rows) +
           CommonOptionsHelp() + "\n" + FilesHelp();
}

std::string SubcommandHelp(const Subcommand& c) {
    std::vector<std::pair<std::string, std::string>> rows;
    for (const auto& o : c.options) rows.emplace_back(o.name + (o.valueName.empty() ? "" : " " + o.valueName), o.help);
    return UsageLine(c) + "\n" + c.summary + "\n" + AlignedColumns(rows) + CommonOptionsHelp() + "\n";
}

}  // namespace morv::cli
