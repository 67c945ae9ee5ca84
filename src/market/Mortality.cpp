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

}  // namespace

Outcome<TArrayReal> ReadProbDeathTable(const std::filesystem::path& file) {
    std::string text, error;
    const ReadOutcome read = ReadTextFile(file, SmallTextBytes, text, error);
    if (read == ReadOutcome::Missing) return RefusalOf("File " + file.string() + " not found");
    if (read == ReadOutcome::Refused) return RefusalOf(error);
    const std::vector<std::string> lines = SplitLines(text);
    TArrayReal values(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::optional<double> v = ParseReal(lines[i]);
        if (!v) return Refusal{file, i + 1, {}, "\"" + lines[i] + "\" is not a number"};
        if (!(*v >= 0 && *v <= 1))
            return Refusal{file, i + 1, {}, "the survival probability " + lines[i] + " is outside 0 to 1"};
        values[i] = *v;
    }
    return values;
}

void LoadProbDeath(const Installation& install, FrontEnd& ui, MarketData& market) {
    market.ProbDeathTables.resize(LastAge + 1);
    market.ProbDeathRefusal.resize(LastAge + 1);
    for (int age = FirstAge; age <= LastAge; ++age) {
        const std::filesystem::path file = install.ProbDeathDir() / (std::to_string(age) + ").txt");
        Outcome<TArrayReal> read = ReadProbDeathTable(file);
        market.ProbDeathTables[age].clear();
        market.ProbDeathRefusal[age].reset();
        if (read) {
            market.ProbDeathTables[age] = std::move(read).Value();
        } else {
            ui.AddMainLogLine(read.Refused().Message() + ".");
            market.ProbDeathRefusal[age] = read.Refused();
        }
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
    return For(market, run.Today(), profile.UserParams.DateOfBirth, days, error);
}

std::optional<DeathWeight> DeathWeight::For(const MarketData& market, double today, double dateOfBirth, int32_t days,
                                            std::string& error) {
    auto w = For(market.ProbDeathTables, today, dateOfBirth, days, error);
    if (w) return w;
    // A table that could not be read is named by its file (and line), not only found missing.
    const double years = std::trunc((today - dateOfBirth) / DaysPerYear);
    if (!(years >= FirstAge && years <= LastAge)) return w;
    const auto age = static_cast<std::size_t>(years);
    if (age < market.ProbDeathRefusal.size() && market.ProbDeathRefusal[age] && market.ProbDeathTables[age].empty())
        error = "No mortality table for age " + std::to_string(age) + ": " + market.ProbDeathRefusal[age]->Message() + ".";
    return w;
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
