#include "market/Mortality.h"

#include <cmath>
#include <utility>

#include "market/MarketData.h"
#include "model/AtomicFile.h"
#include "model/Calendar.h"
#include "model/Format.h"
#include "model/FrontEnd.h"
#include "model/Installation.h"
#include "model/ProfileState.h"
#include "model/RunControl.h"
#include "model/TextFile.h"

namespace morv {

namespace {

constexpr int FirstAge = 15;
constexpr int LastAge = 84;

// One survival probability per line into table, or the refusal of the file (table left empty);
// a missing file is its "not found" line.
std::optional<std::string> ReadTable(const std::filesystem::path& file, TArrayReal& table) {
    std::string text, error;
    const ReadOutcome read = ReadTextFile(file, SmallTextBytes, text, error);
    if (read == ReadOutcome::Missing) return "File " + file.string() + " not found.";
    if (read == ReadOutcome::Refused) return error + ".";
    const std::vector<std::string> lines = SplitLines(text);
    TArrayReal values(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::optional<double> v = ParseReal(lines[i]);
        if (!v) return LineProblem(file, i + 1, "\"" + lines[i] + "\" is not a number") + ".";
        if (!(*v >= 0 && *v <= 1))
            return LineProblem(file, i + 1, "the survival probability " + lines[i] + " is outside 0 to 1") + ".";
        values[i] = *v;
    }
    table = std::move(values);
    return std::nullopt;
}

}  // namespace

void LoadProbDeath(const Installation& install, FrontEnd& ui, MarketData& market) {
    market.ProbDeathTables.resize(LastAge + 1);
    for (int age = FirstAge; age <= LastAge; ++age) {
        const std::filesystem::path file = install.ProbDeathDir() / (std::to_string(age) + ").txt");
        TArrayReal& table = market.ProbDeathTables[age];
        table.clear();
        if (auto refused = ReadTable(file, table)) ui.AddMainLogLine(*refused);
    }
}

std::optional<DeathWeight> DeathWeight::For(const std::vector<TArrayReal>& tables, double today, double dateOfBirth,
                                            int32_t days, std::string& error) {
    const double lived = today - dateOfBirth;
    const double years = std::trunc(lived / DaysPerYear);
    if (!(years >= FirstAge && years <= LastAge) || static_cast<std::size_t>(years) >= tables.size() ||
        tables[static_cast<std::size_t>(years)].empty()) {
        error = "No mortality table for age " + (std::isfinite(years) ? FormatGeneral(years) : std::string("?")) + ".";
        return std::nullopt;
    }
    const auto age = static_cast<int32_t>(years);
    const long double since = std::trunc(static_cast<long double>(lived) - age * static_cast<long double>(DaysPerYear));
    const auto offset = static_cast<int32_t>(RoundHalfEven(since * BusinessDaysPerYear / DaysPerYear));
    DeathWeight w(&tables[age], age, offset);
    if (days >= 1 && static_cast<std::size_t>(w.YearOf(days)) >= w.table_->size()) {
        int32_t first = 1;
        while (static_cast<std::size_t>(w.YearOf(first)) < w.table_->size()) ++first;
        error = "The mortality table of age " + std::to_string(age) + " ends before business day " +
                std::to_string(first) + ".";
        return std::nullopt;
    }
    return w;
}

std::optional<DeathWeight> DeathWeight::For(const RunControl& run, const MarketData& market, const ProfileState& profile,
                                            int32_t days, std::string& error) {
    return For(market.ProbDeathTables, run.Today(), profile.UserParams.DateOfBirth, days, error);
}

int32_t DeathWeight::YearOf(int32_t day) const {
    return static_cast<int32_t>(std::trunc((offset_ + day) / BusinessDaysPerYear));
}

double DeathWeight::operator()(int32_t day) const { return table_->at(static_cast<std::size_t>(YearOf(day))); }

WeightedSums WeightedPass(const TArrayInt& bankruptByDay, int32_t days, const DeathWeight& w) {
    return WeightedPass(bankruptByDay, days, w, [](int32_t, const WeightedSums&) {});
}

std::optional<DeathWeight> DeathWeightOrRefuse(const RunControl& run, const MarketData& market,
                                               const ProfileState& profile, int32_t days) {
    std::string error;
    auto w = DeathWeight::For(run, market, profile, days, error);
    if (!w) run.Ui().AddLogLine(error);
    return w;
}

}  // namespace morv
