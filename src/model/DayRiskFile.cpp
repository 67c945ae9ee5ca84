#include "model/DayRiskFile.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "model/ArchiveName.h"
#include "model/AtomicFile.h"
#include "model/Calendar.h"
#include "model/Dates.h"
#include "model/Format.h"
#include "model/FrontEnd.h"
#include "model/ProfileState.h"
#include "model/ProfileStore.h"
#include "model/RunControl.h"
#include "model/TextFile.h"

namespace morv {

namespace fs = std::filesystem;

namespace {

constexpr int32_t TableCapacity = 20000;
constexpr const char* TableFileName = "TableDayRisk.txt";

std::string TableLine(const TArrayReal& table, std::size_t i) {
    return std::to_string(i) + "=" + FormatFixed(table[i] * 100, 4);
}

}  // namespace

double DateOfIndex(double dateOfBirth, int32_t index) {
    const long double end = RoundHalfEven(static_cast<long double>(dateOfBirth) + DaysTo85thBirthdayL);
    return static_cast<double>(RoundHalfEven(end - index * DaysPerYearL / BusinessDaysPerYearL));
}

std::optional<std::string> ParseDayRiskLine(std::string_view line, int32_t& index, double& value) {
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) return std::string("no \"=\" between the days left and the risk");
    const std::string indexText(line.substr(0, eq)), valueText(line.substr(eq + 1));
    const auto i = ParseInt(indexText);
    if (!i || *i < 0 || *i >= TableCapacity)
        return "the days left \"" + indexText + "\" are not a whole number from 0 to " +
               std::to_string(TableCapacity - 1);
    // Not bounded by 100: the table is not weighted by survival, so its risks may pass the target's.
    const auto v = ParseReal(valueText);
    if (!v || !std::isfinite(*v) || *v < 0) return "the risk \"" + valueText + "\" is not a percent of 0 or more";
    index = static_cast<int32_t>(*i);
    value = *v / 100;
    return std::nullopt;
}

double StoredDayRisk(double risk) {
    int32_t index = 0;
    double value = 0;
    // One that no line holds (not finite, negative) stays as it is.
    if (ParseDayRiskLine(TableLine(TArrayReal{risk}, 0), index, value)) return risk;
    return value;
}

std::string TableDayRiskText(const TArrayReal& table) {
    std::string text;
    for (std::size_t i = table.size(); i-- > 0;) text += TableLine(table, i) + "\r\n";
    return text;
}

std::string ArchivedTableText(const TArrayReal& table, double dateOfBirth) {
    std::string text;
    for (std::size_t i = table.size(); i-- > 0;) {
        text += FormatDateDMY(DateOfIndex(dateOfBirth, static_cast<int32_t>(i))) + " " + TableLine(table, i) + "\r\n";
    }
    return text;
}

void SaveTableDayRisk(const Installation& install, const RunControl& run, const ProfileState& profile,
                      const TArrayReal& table) {
    if (run.StoresHeld()) return;
    const std::optional<fs::path> dir = ProfileStoreDir(profile);
    if (!dir) return;
    const auto lock = LockProfile(install, profile);
    // Both files land together: in the case's batch, or in one of their own.
    FileBatch own;
    FileBatch& batch = profile.PendingStores ? *profile.PendingStores : own;
    batch.Replace(*dir / TableFileName, TableDayRiskText(table));
    const fs::path archive = MakeArchiveFolder(*dir, "Archive Tables");
    batch.AddNew(archive, ArchiveFileName(run, profile), ArchivedTableText(table, profile.UserParams.DateOfBirth));
    if (!profile.PendingStores) own.Commit();
}

Checked LoadTableDayRisk(FrontEnd& ui, const fs::path& profileDir, TArrayReal& table) {
    const fs::path file = profileDir / TableFileName;
    std::string text, error;
    const ReadOutcome outcome = ReadTextFile(file, TableTextBytes, text, error);
    if (outcome == ReadOutcome::Missing) {
        ui.ShowError("Error Loading file " + file.string());
        return Done{};
    }
    if (outcome == ReadOutcome::Refused) return RefusalOf(error);
    const std::vector<std::string> lines = SplitLines(text);
    if (lines.empty()) return RefusalOf("The file " + file.string() + " holds no table");
    const auto lineRefused = [&file](std::size_t n, std::string problem) {
        return Refusal{file, n + 1, {}, std::move(problem)};
    };
    // Every index from 0 up once: a lost or repeated line would read as a risk of 0 or a stale one.
    TArrayReal read(lines.size(), 0.0);
    std::vector<bool> seen(lines.size(), false);
    for (std::size_t n = 0; n < lines.size(); ++n) {
        int32_t index = 0;
        double value = 0;
        if (auto problem = ParseDayRiskLine(lines[n], index, value)) return lineRefused(n, *problem);
        const auto at = static_cast<std::size_t>(index);
        if (at >= lines.size())
            return lineRefused(n, "days left " + std::to_string(index) + " in a table of " +
                                      std::to_string(lines.size()) + " lines (one for each of 0 to " +
                                      std::to_string(lines.size() - 1) + ")");
        if (seen[at]) return lineRefused(n, "days left " + std::to_string(index) + " a second time");
        seen[at] = true;
        read[at] = value;
    }
    table = std::move(read);
    return Done{};
}

}  // namespace morv
