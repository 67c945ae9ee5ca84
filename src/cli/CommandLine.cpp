#include "cli/CommandLine.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "cli/CliErrors.h"
#include "cli/CommandLineHints.h"
#include "model/Dates.h"
#include "model/Format.h"
#include "model/UsageText.h"

namespace morv::cli {

namespace {

const std::vector<OptionDef>& CommonOptionDefs() {
    static const std::vector<OptionDef> defs{
        {"--home", "DIR", false, "holds the data and the profiles (default: \"files\" in morv-cli --help)"},
        {"--today", "DATE", false, "the date taken as today, dd.mm.yyyy or yyyy-mm-dd (default: the system date)"},
        {"--threads", "N", false, "threads the engine runs, and its workers unless --workers (default: the processors)"},
        {"--workers", "N", false, "workers a batch is split into; they fix the results (default: --threads)"},
        {"--seed", "S", false, "seed of the random source and of the tick count, for reproducible runs"},
    };
    return defs;
}

const OptionDef* FindOption(const std::vector<OptionDef>& defs, const std::string& name) {
    auto it = std::find_if(defs.begin(), defs.end(), [&](const OptionDef& o) { return o.name == name; });
    return it == defs.end() ? nullptr : &*it;
}

std::vector<std::string> OptionNames(const std::vector<OptionDef>& defs) {
    std::vector<std::string> names;
    for (const auto& o : defs)
        if (o.name.rfind("--", 0) == 0) names.push_back(o.name);
    return names;
}

const Subcommand* FindCommand(const std::vector<Subcommand>& table, const std::string& name) {
    auto it = std::find_if(table.begin(), table.end(), [&](const Subcommand& c) { return c.name == name; });
    return it == table.end() ? nullptr : &*it;
}

int64_t IntegerIn(const std::string& option, const std::string& text, int64_t lo, int64_t hi) {
    auto v = ParseInt(text);
    if (!v || *v < lo || *v > hi)
        throw UsageError(option + " needs a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) +
                         ", not \"" + text + "\"");
    return *v;
}

void SetCommon(CommonOptions& c, const std::string& name, const std::string& value) {
    if (name == "--home") {
        if (value.empty()) throw UsageError("--home needs a folder");
        c.home = value;
    } else if (name == "--today") {
        c.today = std::floor(ReadDateOption(name, value));
    } else if (name == "--threads") {
        c.threads = static_cast<int32_t>(IntegerIn(name, value, 1, 1024));
    } else if (name == "--workers") {
        c.workers = static_cast<int32_t>(IntegerIn(name, value, 1, 1024));
    } else if (name == "--seed") {
        c.seed = static_cast<uint32_t>(IntegerIn(name, value, 0, 4294967295LL));
    }
}

bool IsOption(const std::string& token) { return token.size() > 2 && token.compare(0, 2, "--") == 0; }

// A token without "--" after the subcommand fills its first unset argument (an option named
// without "--", such as FILE).
void SetArgument(CommandLine& cl, const std::string& token) {
    for (const auto& o : cl.command->options)
        if (!IsOption(o.name) && !cl.values.count(o.name)) {
            cl.values[o.name] = token;
            return;
        }
    throw UsageError("unexpected argument \"" + token + "\"");
}

void CheckRequired(const CommandLine& cl) {
    for (const auto& o : cl.command->options)
        if (o.required && !cl.values.count(o.name))
            throw UsageError(cl.command->name + " needs " + o.name + (o.valueName.empty() ? "" : " " + o.valueName));
}

}  // namespace

double ReadDateOption(const std::string& option, const std::string& text) {
    if (auto d = TryStrToDateYMDOrDMY(text)) return *d;
    // "01.12.26" names no century: 1926 or 2026 is a guess the program does not make for the
    // user, least of all for a date of birth.
    const std::size_t dot = text.rfind('.');
    if (dot != std::string::npos && text.size() - dot == 3 && TryStrToDateDMY(text)) {
        const std::string yy = text.substr(dot + 1);
        throw UsageError(option + " needs a four-digit year: \"" + text + "\" could be 19" + yy + " or 20" + yy +
                         " (write dd.mm.yyyy or yyyy-mm-dd)");
    }
    throw UsageError(option + " needs a date dd.mm.yyyy or yyyy-mm-dd, not \"" + text + "\"");
}

std::string CommonOptionsHelp() {
    std::vector<std::pair<std::string, std::string>> rows;
    for (const auto& o : CommonOptionDefs()) rows.emplace_back(o.name + " " + o.valueName, o.help);
    rows.emplace_back("-h, --help", "this text (after a subcommand: its options)");
    rows.emplace_back("--version", "the version of morv-cli");
    std::string text = "common options (before or after the subcommand):\n" + AlignedColumns(rows);
    text.pop_back();
    return text;
}

std::string VersionLine() { return std::string("morv-cli ") + ProgramVersion(); }

CommandLine ParseCommandLine(const std::vector<std::string>& args, const std::vector<Subcommand>& table) {
    CommandLine cl;
    // An option given twice is a mistake whichever value was meant: neither is taken.
    std::set<std::string, std::less<>> seen;
    auto given = [&args](const char* flag) { return std::find(args.begin(), args.end(), flag) != args.end(); };
    if (given("--help") || given("-h")) {
        cl.help = true;
        for (const auto& a : args)
            if (const Subcommand* c = FindCommand(table, a)) {
                cl.command = c;
                break;
            }
        return cl;
    }
    if (given("--version")) {
        cl.version = true;
        return cl;
    }
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& token = args[i];
        if (!IsOption(token)) {
            if (cl.command) {
                SetArgument(cl, token);
                continue;
            }
            cl.command = FindCommand(table, token);
            if (!cl.command) {
                std::vector<std::string> names;
                for (const auto& c : table) names.push_back(c.name);
                throw UsageError("unknown subcommand \"" + token + "\"" + DidYouMean(token, names));
            }
            continue;
        }
        std::string name = token;
        std::optional<std::string> value;
        if (auto eq = token.find('='); eq != std::string::npos) {
            name = token.substr(0, eq);
            value = token.substr(eq + 1);
        }
        const OptionDef* def = FindOption(CommonOptionDefs(), name);
        bool common = def != nullptr;
        if (!def && cl.command) def = FindOption(cl.command->options, name);
        if (!def) {
            std::vector<std::string> names = OptionNames(CommonOptionDefs());
            if (cl.command)
                for (auto& n : OptionNames(cl.command->options)) names.push_back(n);
            throw UsageError("unknown option " + name + DidYouMean(name, names));
        }
        if (!seen.insert(name).second) throw UsageError(name + " is given twice");
        if (def->valueName.empty()) {
            if (value) throw UsageError(name + " takes no value");
            cl.values[name] = "";
            continue;
        }
        if (!value) {
            if (i + 1 >= args.size() || IsOption(args[i + 1])) throw UsageError(name + " needs a value " + def->valueName);
            value = args[++i];
        }
        if (common)
            SetCommon(cl.common, name, *value);
        else
            cl.values[name] = *value;
    }
    if (!cl.command) throw UsageError("no subcommand given");
    CheckRequired(cl);
    return cl;
}

}  // namespace morv::cli
