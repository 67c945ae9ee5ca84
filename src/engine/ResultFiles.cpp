#include "engine/ResultFiles.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "market/Advice.h"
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

fs::path MakeArchiveFolder(const fs::path& profileDir, const char* name) {
    const fs::path folder = profileDir / name;
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) throw FileError(folder, ec.message());
    return folder;
}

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

std::optional<std::string> ParseRatioLine(std::string_view line, int group, double& share) {
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) return std::string("no \":\" after the group");
    const std::string groupText(line.substr(0, colon)), shareText(line.substr(colon + 1));
    if (ParseInt(groupText) != group) return "the group \"" + groupText + "\" is not " + std::to_string(group);
    const auto v = ParseReal(shareText);
    if (!v || *v < 0 || *v > 100) return "the share \"" + shareText + "\" is not a percent from 0 to 100";
    share = *v / 100;
    return std::nullopt;
}

std::string FindNewestFile(const fs::path& folder) {
    std::error_code ec;
    return FindNewestFile(folder, ec);
}

std::string FindNewestFile(const fs::path& folder, std::error_code& ec) {
    ec.clear();
    std::vector<fs::path> files;
    fs::directory_iterator it(folder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        std::error_code fileEc;
        if (it->path().extension() == ".txt" && it->is_regular_file(fileEc)) files.push_back(it->path());
    }
    // No folder is no file; a folder that cannot be listed is an error.
    if (ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory) ec.clear();
    if (ec) return {};
    // Listing order is not defined here, so list by name to decide ties the same way every time.
    std::sort(files.begin(), files.end());
    std::string newest;
    std::optional<std::pair<double, int>> mark;
    for (const fs::path& f : files) {
        // A copy or a restore gives every file a new time: the second of writing in the name counts.
        std::pair<double, int> stamp;
        if (const auto named = ArchiveNameStamp(f.filename().string())) {
            stamp = {named->written, named->copy};
        } else {
            std::error_code timeEc;
            const fs::file_time_type time = fs::last_write_time(f, timeEc);
            if (timeEc) continue;
            stamp = {LocalDateTime(std::chrono::file_clock::to_sys(time)), 0};
        }
        if (!mark || stamp > *mark) {
            mark = stamp;
            newest = f.filename().string();
        }
    }
    return newest;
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

std::string RatioFileText(const GroupArray& ratios) {
    std::string text;
    for (int g = 0; g < GroupCount; ++g) text += GroupRatioLine(g, ratios[g]) + "\r\n";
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

std::optional<std::string> LoadTableDayRisk(FrontEnd& ui, const fs::path& profileDir, TArrayReal& table) {
    const fs::path file = profileDir / TableFileName;
    std::string text, error;
    const ReadOutcome outcome = ReadTextFile(file, TableTextBytes, text, error);
    if (outcome == ReadOutcome::Missing) {
        ui.ShowError("Error Loading file " + file.string());
        return std::nullopt;
    }
    if (outcome == ReadOutcome::Refused) return error;
    const std::vector<std::string> lines = SplitLines(text);
    if (lines.empty()) return "The file " + file.string() + " holds no table";
    // Every index from 0 up once: a lost or repeated line would read as a risk of 0 or a stale one.
    TArrayReal read(lines.size(), 0.0);
    std::vector<bool> seen(lines.size(), false);
    for (std::size_t n = 0; n < lines.size(); ++n) {
        int32_t index = 0;
        double value = 0;
        if (auto problem = ParseDayRiskLine(lines[n], index, value)) return LineProblem(file, n + 1, *problem);
        const auto at = static_cast<std::size_t>(index);
        if (at >= lines.size())
            return LineProblem(file, n + 1, "days left " + std::to_string(index) + " in a table of " +
                                                std::to_string(lines.size()) + " lines (one for each of 0 to " +
                                                std::to_string(lines.size() - 1) + ")");
        if (seen[at]) return LineProblem(file, n + 1, "days left " + std::to_string(index) + " a second time");
        seen[at] = true;
        read[at] = value;
    }
    table = std::move(read);
    return std::nullopt;
}

void SaveArchiveRatio(const Installation& install, const RunControl& run, const ProfileState& profile,
                      const GroupArray& ratios) {
    // A search stopped by closing never reaches the archive.
    if (run.AppClosing) return;
    const std::optional<fs::path> dir = ProfileStoreDir(profile);
    if (!dir) return;
    const auto lock = LockProfile(install, profile);
    const fs::path archive = MakeArchiveFolder(*dir, "Archive Ratio");
    if (profile.PendingStores)
        profile.PendingStores->AddNew(archive, ArchiveFileName(run, profile), RatioFileText(ratios));
    else
        WriteNewFileAtomic(archive, ArchiveFileName(run, profile), RatioFileText(ratios));
}

std::optional<std::string> LoadArchiveRatio(const fs::path& profileDir, GroupArray& ratios) {
    const fs::path folder = profileDir / "Archive Ratio";
    std::error_code ec;
    const std::string name = FindNewestFile(folder, ec);
    if (ec) return "Cannot read the folder " + folder.string() + ": " + ec.message();
    if (name.empty()) return std::nullopt;
    const fs::path file = folder / name;
    std::string text, error;
    const ReadOutcome outcome = ReadTextFile(file, SmallTextBytes, text, error);
    if (outcome == ReadOutcome::Missing) return std::nullopt;
    if (outcome == ReadOutcome::Refused) return error;
    const std::vector<std::string> lines = SplitLines(text);
    GroupArray shares{};
    for (std::size_t k = 0; k < lines.size(); ++k) {
        if (k >= GroupCount) return LineProblem(file, k + 1, "a line after the 23 groups");
        if (auto problem = ParseRatioLine(lines[k], static_cast<int>(k) + 1, shares[k]))
            return LineProblem(file, k + 1, *problem);
    }
    if (lines.size() < GroupCount)
        return LineProblem(file, lines.size() + 1, "the share of group " + std::to_string(lines.size() + 1) + " is missing");
    ratios = shares;
    return std::nullopt;
}

}  // namespace morv
