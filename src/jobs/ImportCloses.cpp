#include "jobs/ImportCloses.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "market/CloseImport.h"
#include "market/SnP500.h"
#include "model/FailedStore.h"
#include "model/Dates.h"
#include "model/Format.h"
#include "model/TextFile.h"

namespace morv {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view NothingImported = " Nothing was imported.";

std::string AddedText(const std::vector<ImportedClose>& days) {
    if (days.size() == 1) return "Imported 1 day: " + FormatDateDMY(days.front().date) + ".";
    return Format("Imported %d days from %s to %s.", {static_cast<int64_t>(days.size()),
                                                     FormatDateDMY(days.front().date),
                                                     FormatDateDMY(days.back().date)});
}

// "13 days (from 02.01.2024 to 14.01.2024)"
std::string SpanText(std::size_t count, double first, double last) {
    return Format("%d day%s (from %s to %s)", {static_cast<int64_t>(count), count == 1 ? "" : "s",
                                              FormatDateDMY(first), FormatDateDMY(last)});
}

std::string StoredSpan(const std::vector<TSnP500Day>& history) {
    return SpanText(history.size(), history.front().Date, history.back().Date);
}

std::string FileSpan(const std::vector<ImportedClose>& days) {
    return SpanText(days.size(), days.front().date, days.back().date);
}

// The file's days after the newest stored one; stored dates may carry a time, so whole days count.
std::vector<ImportedClose> NewerDays(const std::vector<TSnP500Day>& history, const std::vector<ImportedClose>& days) {
    if (history.empty()) return days;
    const double newest = std::floor(history.back().Date);
    std::vector<ImportedClose> newer;
    for (const ImportedClose& d : days)
        if (std::floor(d.date) > newest) newer.push_back(d);
    return newer;
}

// A close dated after today cannot have been settled: the file or its dates are wrong.
std::optional<std::string> FutureDay(const RunControl& run, const std::vector<ImportedClose>& days) {
    const double today = run.Today();
    for (const ImportedClose& d : days)
        if (std::floor(d.date) > today)
            return Format("Line %d: the date %s lies after today, %s.",
                          {static_cast<int64_t>(d.line), FormatDateDMY(d.date), FormatDateDMY(today)});
    return std::nullopt;
}

ImportReport Refused(const std::string& text) { return {false, 0, text + std::string(NothingImported), {}}; }

// Runs a store or a lock, which throw FileError when they fail: its text and ".", or nullopt.
template <class Step>
std::optional<std::string> FailureOf(Step&& step) {
    if (auto failed = FailedStore(step)) return std::string(failed->what()) + ".";
    return std::nullopt;
}

// The first of days[from..] whose change against the day before it cannot be a day of the index,
// named by its line of the file (imported holds the file's days from days[from] on, in order).
std::optional<std::string> ChangeProblem(const std::vector<TSnP500Day>& days, std::size_t from,
                                         const std::vector<ImportedClose>& imported, const std::string& fileName) {
    for (std::size_t i = from; i < days.size(); ++i)
        if (auto problem = DayChangeProblem(days, i))
            return Format("%s: Line %d: %s.", {fileName, static_cast<int64_t>(imported[i - from].line), *problem});
    return std::nullopt;
}

// The first day of the file that is stored with another close, beyond what rounding explains.
std::optional<std::string> MismatchProblem(const std::vector<TSnP500Day>& history,
                                           const std::vector<ImportedClose>& days, const std::string& fileName) {
    const auto earlier = [](const TSnP500Day& day, double date) { return std::floor(day.Date) < date; };
    for (const ImportedClose& d : days) {
        const auto at = std::lower_bound(history.begin(), history.end(), std::floor(d.date), earlier);
        if (at == history.end() || std::floor(at->Date) != std::floor(d.date)) continue;
        const double off = d.close / at->Close - 1;
        if (std::fabs(off) <= MaxCloseMismatch) continue;
        return Format("%s: Line %d: the close %s of %s differs from the stored close %s of that day by %s %%: the "
                      "file does not hold the stored history's closes (sources of the index agree to the cent).",
                      {fileName, static_cast<int64_t>(d.line), FormatFixed(d.close, 2), FormatDateDMY(d.date),
                       FormatFixed(at->Close, 2), FormatFixed(off * 100, 2)});
    }
    return std::nullopt;
}

// Saves days as the history; on failure the history in memory is the one before.
std::optional<std::string> Store(const Installation& install, const RunControl& run, MarketData& market,
                                 std::vector<TSnP500Day> days, const WriteFn& write) {
    std::vector<TSnP500Day> before = std::move(market.SnP500Data);
    market.SnP500Data = std::move(days);
    auto failed = FailureOf([&] { SaveSnP500(install, run, market, write); });
    // Days that could not be stored are not kept as if they were.
    if (failed) market.SnP500Data = std::move(before);
    return failed;
}

ImportReport Append(const Installation& install, const RunControl& run, MarketData& market,
                    const std::vector<ImportedClose>& days, const std::string& fileName, const WriteFn& write) {
    const std::vector<TSnP500Day>& history = market.SnP500Data;
    if (auto mismatch = MismatchProblem(history, days, fileName)) return Refused(*mismatch);
    const std::vector<ImportedClose> newer = NewerDays(history, days);
    if (newer.empty())
        return {true, 0, "No new days in the file: the newest stored day is " + FormatDateDMY(history.back().Date) + ".",
                {}};
    if (!history.empty() && IsGap(history.back().Date, newer.front().date)) {
        const std::string newest = FormatDateDMY(history.back().Date);
        ImportReport r = Refused(Format(
            "%s: the file's first new day, %s, lies %d days after the newest stored day, %s: the days between are "
            "missing. Import a file that reaches back to %s, or replace the stored history with the file's days.",
            {fileName, FormatDateDMY(newer.front().date),
             static_cast<int64_t>(std::floor(newer.front().date) - std::floor(history.back().Date)), newest,
             newest}));
        if (days.size() >= MinReplaceDays)
            r.replaceQuestion =
                "Replace the stored history of " + StoredSpan(history) + " with the file's " + FileSpan(days) + "?";
        return r;
    }
    std::vector<TSnP500Day> all = history;
    for (const ImportedClose& d : newer) AddSnP500Day(all, d.date, d.close);
    if (auto problem = ChangeProblem(all, history.size(), newer, fileName)) return Refused(*problem);
    if (auto failed = Store(install, run, market, std::move(all), write)) return Refused(*failed);
    return {true, newer.size(), AddedText(newer), {}};
}

// The file beside SNP_500.txt that a replacement keeps the old history in: dated by today, with
// "-2", "-3"... when that name is taken.
fs::path HistoryBackupPath(const Installation& install, const RunControl& run) {
    int y = 0, m = 0, d = 0;
    DecodeDate(run.Today(), y, m, d);
    const std::string stem = Format("SNP_500.backup-%04d-%02d-%02d", {int64_t{y}, int64_t{m}, int64_t{d}});
    const fs::path dir = install.SnP500File().parent_path();
    fs::path path = dir / (stem + ".txt");
    std::error_code ec;
    for (int n = 2; fs::exists(path, ec) || fs::is_symlink(path, ec); ++n)
        path = dir / (stem + "-" + std::to_string(n) + ".txt");
    return path;
}

ImportReport Replace(const Installation& install, const RunControl& run, MarketData& market,
                     const std::vector<ImportedClose>& days, const std::string& fileName, const WriteFn& write) {
    if (days.size() < MinReplaceDays)
        return Refused(Format("%s holds %d day%s: replacing the history needs at least %d, so that the newest day "
                              "has a full 12-day window.",
                              {fileName, static_cast<int64_t>(days.size()), days.size() == 1 ? "" : "s",
                               static_cast<int64_t>(MinReplaceDays)}));
    std::vector<TSnP500Day> history;
    for (const ImportedClose& d : days) AddSnP500Day(history, d.date, d.close);
    if (auto problem = ChangeProblem(history, 0, days, fileName)) return Refused(*problem);

    // The old file is kept byte for byte; without one there is nothing to keep.
    std::string old, error;
    fs::path backup;
    std::error_code ec;
    const ReadOutcome stored = ReadTextFile(install.SnP500File(), SeriesTextBytes, old, error);
    if (stored == ReadOutcome::Refused) return Refused(error + ": it cannot be kept as a backup.");
    if (stored == ReadOutcome::Read) {
        backup = HistoryBackupPath(install, run);
        if (auto failed = FailureOf([&] { WriteFileAtomic(backup, old, write); })) return Refused(*failed);
    }
    const std::string replaced = market.SnP500Damage         ? std::string("the history that could not be read")
                                 : market.SnP500Data.empty() ? std::string("the empty history")
                                                             : "the stored history of " + StoredSpan(market.SnP500Data);
    // The refused file is kept in the backup; the new days are whole, so they may be saved.
    std::optional<Refusal> damage = std::exchange(market.SnP500Damage, std::nullopt);
    if (auto failed = Store(install, run, market, std::move(history), write)) {
        market.SnP500Damage = std::move(damage);
        if (!backup.empty()) fs::remove(backup, ec);
        return Refused(*failed);
    }
    std::string text = "Replaced " + replaced + " with the " + FileSpan(days) + " of " + fileName + ".";
    if (!backup.empty()) text += " The old history is kept in " + backup.string() + ".";
    return {true, days.size(), text, {}};
}

}  // namespace

ImportReport ImportClosesText(const Installation& install, const RunControl& run, MarketData& market,
                              std::string_view text, const std::string& fileName, ImportMode mode,
                              const WriteFn& write) {
    // The stored history was refused: adding to what could be read would write over the rest.
    if (mode == ImportMode::Append && market.SnP500Damage) return Refused(market.SnP500Damage->Message() + ".");
    const CloseImport parsed = ParseClosesCsv(text);
    if (!parsed.error.empty()) return Refused(fileName + ": " + parsed.error);
    if (parsed.days.empty()) return {true, 0, "The file " + fileName + " holds no closes.", {}};
    if (auto future = FutureDay(run, parsed.days)) return Refused(fileName + ": " + *future);
    return mode == ImportMode::Replace ? Replace(install, run, market, parsed.days, fileName, write)
                                       : Append(install, run, market, parsed.days, fileName, write);
}

ImportReport ImportClosesFile(const Installation& install, const RunControl& run, MarketData& market,
                              const fs::path& file, ImportMode mode, const WriteFn& write) {
    std::string text, error;
    switch (ReadTextFile(file, SeriesTextBytes, text, error)) {
    case ReadOutcome::Read: {
        std::unique_ptr<FileLock> lock;
        if (auto failed = FailureOf([&] { lock = LockSnP500(install.SnP500File()); })) return Refused(*failed);
        // Days another process stored since this one read the history count as stored.
        LoadSnP500(install, market, run.Today());
        return ImportClosesText(install, run, market, text, file.string(), mode, write);
    }
    case ReadOutcome::Missing:
        return {false, 0, "Cannot read the file " + file.string() + ".", {}};
    case ReadOutcome::Refused:
        break;
    }
    return {false, 0, error + ": it is not a file of closes.", {}};
}

}  // namespace morv
