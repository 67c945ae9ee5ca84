#include "market/SnP500.h"

#include <algorithm>
#include <cmath>

#include "market/MarketData.h"
#include "market/VolGroups.h"
#include "model/AtomicFile.h"
#include "model/Dates.h"
#include "model/Format.h"
#include "model/Installation.h"
#include "model/RunControl.h"
#include "model/TextFile.h"

namespace morv {

namespace {

// A close that is zero, negative or not finite gives no defined change against it, so the
// day after it counts as unchanged instead of carrying an infinite or NaN ratio into the groups.
double RatioAgainst(double close, double previousClose) {
    if (!(previousClose > 0) || !std::isfinite(previousClose)) return 1.0;
    double ratio = close / previousClose;
    return std::isfinite(ratio) ? ratio : 1.0;
}

}  // namespace

bool IsGap(double previous, double date) { return std::floor(date) - std::floor(previous) > MaxDayGap; }

bool IsPlausibleClose(double close) { return close >= MinClose && close <= MaxClose; }

std::string CloseRangeText() { return "between " + FormatFixed(MinClose, 2) + " and " + FormatFixed(MaxClose, 0); }

std::optional<std::string> AddDayRefusal(const std::vector<TSnP500Day>& days, double date, double today) {
    if (std::floor(date) > std::floor(today))
        return "The day " + FormatDateDMY(date) + " lies after today, " + FormatDateDMY(today) +
               ": its close is not known yet.";
    if (days.empty() || !IsGap(days.back().Date, date)) return std::nullopt;
    const std::string newest = FormatDateDMY(days.back().Date);
    return Format("The day %s lies %d days after the newest stored day, %s: the days between are missing. "
                  "Bring the history up to date with \"Import closes...\" (a file that reaches back to %s).",
                  {FormatDateDMY(date), static_cast<int64_t>(std::floor(date) - std::floor(days.back().Date)), newest,
                   newest});
}

void AddSnP500Day(std::vector<TSnP500Day>& days, double date, double close) {
    const std::size_t n = days.size();
    TSnP500Day day;
    day.Date = date;
    day.Close = close;
    day.DayRatio = n >= 1 && !IsGap(days[n - 1].Date, date) ? RatioAgainst(close, days[n - 1].Close) : 1.0;
    day.Volat = VolatOf(day.DayRatio);
    days.push_back(day);

    const std::size_t start = n > 11 ? n - 11 : 0;
    double sum = 0;
    for (std::size_t i = start; i <= n; ++i) sum += days[i].Volat;
    days[n].VolAv12 = sum / static_cast<double>(n - start + 1);
    days[n].Group = FindVolGroup(days[n].VolAv12);
}

void AddSnP500Day(MarketData& market, double date, double close) { AddSnP500Day(market.SnP500Data, date, close); }

std::optional<std::string> ReadKeyValue(std::string_view key, std::string_view line) {
    const std::size_t at = line.find(key);
    if (at == std::string_view::npos) return std::nullopt;
    const std::size_t p = at + key.size();
    const std::size_t e = line.find(';', p);
    if (e == std::string_view::npos) return std::string();
    return std::string(line.substr(p, e - p));
}

std::string SnP500Line(const TSnP500Day& day) {
    return " Date=" + FormatDateDMY(day.Date) + "; Close=" + FormatFixed(day.Close, 2) +
           "; Diff=" + FormatFixed((day.DayRatio - 1) * 100, 2) + "; Volat=" + FormatFixed(day.Volat, 6) +
           "; 12VolAv=" + FormatFixed(day.VolAv12, 6) + "; Group=" + std::to_string(day.Group + 1) + ";";
}

std::optional<std::string> SnP500LineProblem(std::string_view line) {
    if (line.find_first_not_of(" \t") == std::string_view::npos) return "an empty line where a day belongs";
    const auto dateText = ReadKeyValue("Date=", line);
    if (!dateText) return std::string("no \"Date=\" on the line");
    if (!TryStrToDateDMY(*dateText)) return "the date \"" + *dateText + "\" is not a date dd.mm.yyyy";
    const auto closeText = ReadKeyValue("Close=", line);
    if (!closeText) return std::string("no \"Close=\" on the line");
    const auto close = ParseReal(*closeText);
    if (!close) return "the close \"" + *closeText + "\" is not a number";
    if (!(*close > 0)) return "the close " + *closeText + " is not above 0";
    // The file keeps closes to the cent: a smaller one would be written as 0.00.
    if (!(ParseReal(FormatFixed(*close, 2)).value_or(0) > 0)) return "the close " + *closeText + " is below 0.01";
    return std::nullopt;
}

std::optional<std::string> LoadSnP500(const Installation& install, MarketData& market) {
    market.SnP500Data.clear();
    market.SnP500Damage.clear();
    const std::filesystem::path file = install.SnP500File();
    std::string text, error;
    const ReadOutcome read = ReadTextFile(file, SeriesTextBytes, text, error);
    if (read == ReadOutcome::Missing) return std::nullopt;
    std::vector<TSnP500Day> days;
    if (read == ReadOutcome::Read) {
        const std::vector<std::string> lines = SplitLines(text);
        for (std::size_t i = 0; i < lines.size() && error.empty(); ++i) {
            if (auto problem = SnP500LineProblem(lines[i])) {
                error = LineProblem(file, i + 1, *problem);
                break;
            }
            AddSnP500Day(days, *TryStrToDateDMY(*ReadKeyValue("Date=", lines[i])),
                         *ParseReal(*ReadKeyValue("Close=", lines[i])));
        }
    }
    if (!error.empty()) {
        market.SnP500Damage = error;
        return error;
    }
    market.SnP500Data = std::move(days);
    return std::nullopt;
}

std::unique_ptr<FileLock> LockSnP500(const std::filesystem::path& file) {
    return std::make_unique<FileLock>(LockFileOf(file), file);
}

bool ReloadSnP500IfChanged(const Installation& install, MarketData& market) {
    // No history file to read holds no days of another process; the store then makes or reports it.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(install.SnP500File(), ec)) return false;
    const std::vector<TSnP500Day> held = market.SnP500Data;
    LoadSnP500(install, market);
    // Compared as stored: a close kept with more decimals than the file holds is no change.
    const auto stored = [](const TSnP500Day& a, const TSnP500Day& b) {
        return FormatDateDMY(a.Date) == FormatDateDMY(b.Date) && FormatFixed(a.Close, 2) == FormatFixed(b.Close, 2);
    };
    return !std::equal(held.begin(), held.end(), market.SnP500Data.begin(), market.SnP500Data.end(), stored);
}

void SaveSnP500(const Installation& install, const RunControl& run, const MarketData& market, const WriteFn& write) {
    // A new user's first calculation was abandoned by closing: keep the files as they were.
    if (run.StoresHeld()) return;
    if (!market.SnP500Damage.empty()) return;
    std::string text;
    for (const TSnP500Day& day : market.SnP500Data) text += SnP500Line(day) + "\r\n";
    WriteFileAtomic(install.SnP500File(), text, write);
}

}  // namespace morv
