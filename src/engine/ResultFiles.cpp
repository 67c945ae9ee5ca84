#include "engine/ResultFiles.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <system_error>
#include <vector>

#include "market/Advice.h"
#include "model/ArchiveName.h"
#include "model/AtomicFile.h"
#include "model/Calendar.h"
#include "model/Dates.h"
#include "model/Format.h"
#include "model/ProfileStore.h"
#include "model/Session.h"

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

void ParseDayRiskLine(std::string_view line, int32_t& index, double& value) {
    const std::size_t eq = line.find('=');
    std::string_view indexText, valueText;
    if (eq == std::string_view::npos) {
        valueText = line.substr(0, 20);
    } else {
        indexText = line.substr(0, eq);
        valueText = line.substr(eq + 1, 20);
    }
    const int64_t i = ParseInt(indexText).value_or(0);
    index = static_cast<int32_t>(std::clamp<int64_t>(i, std::numeric_limits<int32_t>::min(),
                                                     std::numeric_limits<int32_t>::max()));
    value = ParseReal(valueText).value_or(0.0) / 100;
}

std::string ValueAfterKey(std::string_view key, std::string_view line) {
    const std::size_t at = line.find(key);
    const std::size_t p = at == std::string_view::npos ? 0 : at + key.size();
    std::size_t e = line.find(';', p);
    if (e == std::string_view::npos) e = 29;  // the value ends before the line's 30th character
    if (e <= p || p >= line.size()) return {};
    return std::string(line.substr(p, e - p));
}

std::string FindNewestFile(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code fileEc;
        if (it->path().extension() == ".txt" && it->is_regular_file(fileEc)) files.push_back(it->path());
    }
    // Listing order is not defined here, so list by name to decide ties the same way every time.
    std::sort(files.begin(), files.end());
    std::string newest;
    std::optional<fs::file_time_type> mark;
    for (const fs::path& f : files) {
        std::error_code timeEc;
        const fs::file_time_type stamp = fs::last_write_time(f, timeEc);
        if (timeEc) continue;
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

void SaveTableDayRisk(Session& s, const TArrayReal& table) {
    if (s.AppClosing && s.NewUserPending) return;
    const std::optional<fs::path> dir = ProfileStoreDir(s);
    if (!dir) return;
    const auto lock = LockProfile(s);
    WriteFileAtomic(*dir / TableFileName, TableDayRiskText(table));
    const fs::path archive = MakeArchiveFolder(*dir, "Archive Tables");
    WriteNewFileAtomic(archive, ArchiveFileName(s), ArchivedTableText(table, s.UserParams.DateOfBirth));
}

void LoadTableDayRisk(Session& s, TArrayReal& table) {
    const fs::path file = s.ProfileDir() / TableFileName;
    std::string text;
    if (!ReadWholeFile(file, text)) {
        s.Ui().ShowError("Error Loading file " + file.string());
        return;
    }
    table.resize(TableCapacity, 0.0);
    int32_t max = 0;
    for (const std::string& line : SplitLines(text)) {
        int32_t index = 0;
        double value = 0;
        ParseDayRiskLine(line, index, value);
        if (index < 0 || index >= TableCapacity) continue;  // no place in the table
        table[index] = value;
        max = std::max(max, index);
    }
    table.resize(static_cast<std::size_t>(max) + 1);
}

void SaveArchiveRatio(Session& s, const GroupArray& ratios) {
    // A search stopped by closing never reaches the archive.
    if (s.AppClosing) return;
    const std::optional<fs::path> dir = ProfileStoreDir(s);
    if (!dir) return;
    const auto lock = LockProfile(s);
    const fs::path archive = MakeArchiveFolder(*dir, "Archive Ratio");
    WriteNewFileAtomic(archive, ArchiveFileName(s), RatioFileText(ratios));
}

void LoadArchiveRatio(Session& s, GroupArray& ratios) {
    const fs::path folder = s.ProfileDir() / "Archive Ratio";
    const std::string name = FindNewestFile(folder);
    if (name.empty()) return;
    std::string text;
    if (!ReadWholeFile(folder / name, text)) return;
    const std::vector<std::string> lines = SplitLines(text);
    // Only 23 shares exist; further lines have no group to go to.
    const std::size_t n = std::min<std::size_t>(lines.size(), GroupCount);
    for (std::size_t k = 0; k < n; ++k) ratios[k] = ParseReal(ValueAfterKey(":", lines[k])).value_or(0.0) / 100;
}

}  // namespace morv
