#include "model/WealthPlan.h"

#include <cmath>
#include <string_view>
#include <system_error>

#include "model/AtomicFile.h"
#include "model/Dates.h"
#include "model/Format.h"
#include "model/Params.h"
#include "model/ProfileState.h"
#include "model/ProfileStore.h"
#include "model/RunControl.h"
#include "model/TextFile.h"

namespace morv {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view PlanPrefix = "Plan ";
constexpr std::string_view PlanSuffix = ".txt";

// The value of "key=value", or nullopt when the line is not of that key.
std::optional<std::string> KeyValue(const std::string& line, std::string_view key) {
    if (line.size() <= key.size() || line.compare(0, key.size(), key) != 0 || line[key.size()] != '=')
        return std::nullopt;
    return line.substr(key.size() + 1);
}

// A number written by the program: no blanks around it, finite.
std::optional<double> StrictReal(std::string_view text) {
    if (text.empty() || text.find_first_of(" \t") != std::string_view::npos) return std::nullopt;
    const std::optional<double> v = ParseReal(text);
    if (!v || !std::isfinite(*v)) return std::nullopt;
    return v;
}

std::optional<int32_t> StrictCount(std::string_view text, int64_t least) {
    const std::optional<int64_t> v = text.find_first_of(" \t+") == std::string_view::npos ? ParseInt(text) : std::nullopt;
    if (!v || *v < least || *v > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(*v);
}

std::optional<double> DateOfPlanName(const std::string& name) {
    if (name.size() != PlanPrefix.size() + 10 + PlanSuffix.size() || name.compare(0, PlanPrefix.size(), PlanPrefix) != 0 ||
        name.compare(name.size() - PlanSuffix.size(), PlanSuffix.size(), PlanSuffix) != 0)
        return std::nullopt;
    const std::string text = name.substr(PlanPrefix.size(), 10);
    const std::optional<double> date = TryStrToDateYMDOrDMY(text);
    if (!date || FormatDateDMY(*date) != text) return std::nullopt;
    return date;
}

// What is wrong with a year's line, or nothing; the year in out.
std::optional<std::string> ParseYearLine(const std::string& line, const WealthPlanYear* before, WealthPlanYear& out) {
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) return "no \"=\" after the business day";
    const std::optional<int32_t> day = StrictCount(std::string_view(line).substr(0, eq), 1);
    if (!day) return "the business day " + QuotedField(line.substr(0, eq)) + " is not a whole number of 1 or more";
    if (before && *day <= before->Day)
        return "the business day " + std::to_string(*day) + " does not come after the day " +
               std::to_string(before->Day) + " of the line before";
    out.Day = *day;
    std::string_view rest = std::string_view(line).substr(eq + 1);
    for (int k = 0; k <= PlanPercentiles; ++k) {
        const std::size_t blank = rest.find(' ');
        const std::string_view field = rest.substr(0, blank);
        const std::optional<double> v = StrictReal(field);
        if (k == 0) {
            if (!v || *v < 0 || *v > 100) return "the share run out " + QuotedField(field) + " is not a percent from 0 to 100";
            if (before && *v < before->RunOutPercent) return "the share run out falls below the line before";
            out.RunOutPercent = *v;
        } else {
            if (!v || *v < 0)
                return "the wealth at percentile " + std::to_string(k) + " " + QuotedField(field) +
                       " is not an amount of 0 or more";
            if (k > 1 && *v < out.Wealth[static_cast<std::size_t>(k - 2)])
                return "the wealth at percentile " + std::to_string(k) + " is below the one before";
            out.Wealth[static_cast<std::size_t>(k - 1)] = *v;
        }
        if (blank == std::string_view::npos) {
            if (k < PlanPercentiles) return "the line holds " + std::to_string(k) + " of " +
                                            std::to_string(PlanPercentiles) + " wealths";
            return std::nullopt;
        }
        rest.remove_prefix(blank + 1);
    }
    return "the line holds more than " + std::to_string(PlanPercentiles) + " wealths";
}

}  // namespace

std::string PlanFileName(double date) {
    return std::string(PlanPrefix) + FormatDateDMY(date) + std::string(PlanSuffix);
}

std::string WealthPlanText(const WealthPlan& plan) {
    std::string text = "Date=" + FormatDateDMY(plan.Date) + "\r\nCapital=" + FormatFixed(plan.Capital, 2) +
                       "\r\nPaths=" + std::to_string(plan.Paths) + "\r\nSims=" + std::to_string(plan.Sims) + "\r\n";
    for (const WealthPlanYear& y : plan.Years) {
        text += std::to_string(y.Day) + "=" + FormatFixed(y.RunOutPercent, 4);
        for (double w : y.Wealth) text += " " + FormatFixed(w, 2);
        text += "\r\n";
    }
    return text;
}

Outcome<WealthPlan> ReadWealthPlan(const fs::path& file, std::optional<double> nameDate) {
    std::string text, error;
    const ReadOutcome outcome = ReadTextFile(file, TableTextBytes, text, error);
    if (outcome == ReadOutcome::Missing) return Refusal{file, 0, {}, "the file does not exist"};
    if (outcome == ReadOutcome::Refused) return RefusalOf(error);
    const std::vector<std::string> lines = SplitLines(text);
    auto line = [&](std::size_t n) { return n < lines.size() ? lines[n] : std::string(); };
    auto refuse = [&](std::size_t n, const std::string& problem) { return Refusal{file, n + 1, {}, problem}; };
    WealthPlan plan;
    const std::optional<std::string> dateText = KeyValue(line(0), "Date");
    const std::optional<double> date = dateText ? TryStrToDateYMDOrDMY(*dateText) : std::nullopt;
    if (!date || FormatDateDMY(*date) != *dateText) return refuse(0, "no \"Date=dd.mm.yyyy\" on the line");
    if (nameDate && *date != std::trunc(*nameDate))
        return refuse(0, "the plan's day " + *dateText + " is not the day " + FormatDateDMY(*nameDate) + " of its name");
    plan.Date = *date;
    const std::optional<std::string> capitalText = KeyValue(line(1), "Capital");
    const std::optional<double> capital = capitalText ? StrictReal(*capitalText) : std::nullopt;
    if (!capital || !(*capital > 0) || *capital > MaxAmount)
        return refuse(1, "no \"Capital=\" with an amount above 0 and up to " + FormatGeneral(MaxAmount) + " on the line");
    plan.Capital = *capital;
    const std::optional<std::string> pathsText = KeyValue(line(2), "Paths");
    const std::optional<int32_t> paths = pathsText ? StrictCount(*pathsText, 1) : std::nullopt;
    if (!paths) return refuse(2, "no \"Paths=\" with a count of 1 or more on the line");
    plan.Paths = *paths;
    const std::optional<std::string> simsText = KeyValue(line(3), "Sims");
    const std::optional<int32_t> sims = simsText ? StrictCount(*simsText, *paths) : std::nullopt;
    if (!sims) return refuse(3, "no \"Sims=\" with a count of at least Paths on the line");
    plan.Sims = *sims;
    if (lines.size() <= 4) return refuse(lines.size(), "the plan holds no year");
    for (std::size_t n = 4; n < lines.size(); ++n) {
        WealthPlanYear y;
        if (auto problem = ParseYearLine(lines[n], plan.Years.empty() ? nullptr : &plan.Years.back(), y))
            return refuse(n, *problem);
        plan.Years.push_back(y);
    }
    // Every line is written with its line end: a last line without one was cut, maybe inside a wealth.
    if (text.back() != '\n') return refuse(lines.size() - 1, CutLineText);
    return plan;
}

Outcome<std::optional<WealthPlan>> NewestWealthPlan(const fs::path& profileDir) {
    const fs::path folder = profileDir / PlansFolderName;
    std::error_code ec;
    if (!fs::exists(folder, ec)) return std::optional<WealthPlan>{};
    std::optional<double> newest;
    fs::path newestFile;
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::optional<double> date = DateOfPlanName(it->path().filename().string());
        if (date && (!newest || *date > *newest)) {
            newest = date;
            newestFile = it->path();
        }
    }
    if (ec) return Refusal{folder, 0, {}, "the folder cannot be read: " + ec.message()};
    if (!newest) return std::optional<WealthPlan>{};
    Outcome<WealthPlan> plan = ReadWealthPlan(newestFile, newest);
    if (!plan) return plan.Refused();
    return std::optional<WealthPlan>(std::move(plan).Value());
}

void SaveWealthPlan(const Installation& install, const RunControl& run, const ProfileState& profile,
                    const WealthPlan& plan) {
    if (run.StoresHeld() || run.AppClosing) return;
    const std::optional<fs::path> dir = ProfileStoreDir(profile);
    if (!dir) return;
    const auto lock = LockProfile(install, profile);
    const fs::path folder = *dir / PlansFolderName;
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) throw FileError(folder, ec.message());
    const fs::path file = folder / PlanFileName(plan.Date);
    if (profile.PendingStores)
        profile.PendingStores->Replace(file, WealthPlanText(plan));
    else
        WriteFileAtomic(file, WealthPlanText(plan));
}

}  // namespace morv
