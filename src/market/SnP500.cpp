/*
 * Keeps the history of daily closes: reads it from text, derives each day's ratio, volatility,
 * 12-day mean and group, and writes it back. A load checks every line for its form and then for
 * its order before AddSnP500Day appends the day and computes its derived fields. Those fields
 * depend on the days already in the vector, so days must be appended oldest first. The functions
 * that judge a date, a change or a line return the text of the problem, or nullopt when there is
 * none. A refused load sets SnP500Damage in the market data, and SaveSnP500 writes nothing while
 * it is set.
 */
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
    // The negated comparison also catches a NaN close, for which previousClose <= 0 would be
    // false.
    if (!(previousClose > 0) || !std::isfinite(previousClose)) return 1.0;
    double ratio = close / previousClose;
    // Two finite closes can still overflow when divided, and close itself may be NaN or infinite.
    return std::isfinite(ratio) ? ratio : 1.0;
}

}  // namespace

// Whole days are compared, so the time of day does not count: from 100.1 to 114.9 is 14 days and
// no gap, although the plain difference is 14.8.
bool IsGap(double previous, double date) { return std::floor(date) - std::floor(previous) > MaxDayGap; }

// Both bounds are allowed. A NaN fails both comparisons and is refused.
bool IsPlausibleClose(double close) { return close >= MinClose && close <= MaxClose; }

std::string CloseRangeText() { return "between " + FormatFixed(MinClose, 2) + " and " + FormatFixed(MaxClose, 0); }

std::optional<std::string> AddDayRefusal(const std::vector<TSnP500Day>& days, double date, double today) {
    if (std::floor(date) > std::floor(today))
        return "The day " + FormatDateDMY(date) + " lies after today, " + FormatDateDMY(today) +
               ": its close is not known yet.";
    // Compared by whole day, so a second entry for the newest day is refused even when its time is
    // later.
    if (!days.empty() && std::floor(date) <= std::floor(days.back().Date))
        return "The day " + FormatDateDMY(date) + " is not after the newest stored day, " +
               FormatDateDMY(days.back().Date) +
               ": the history holds one close a day, oldest first. Correct a stored day in the grid.";
    // The first day of an empty history has no neighbour to leave a hole behind, so any date up to
    // today may start it.
    if (days.empty() || !IsGap(days.back().Date, date)) return std::nullopt;
    const std::string newest = FormatDateDMY(days.back().Date);
    return Format("The day %s lies %d days after the newest stored day, %s: the days between are missing. "
                  "Bring the history up to date with \"Import closes...\" (a file that reaches back to %s).",
                  {FormatDateDMY(date), static_cast<int64_t>(std::floor(date) - std::floor(days.back().Date)), newest,
                   newest});
}

// Looks only at the two neighbours of day i, which is enough because the days are already in
// order. i must be a valid index: the message reads days[i].
std::optional<std::string> MoveDayRefusal(const std::vector<TSnP500Day>& days, std::size_t i, double date,
                                          double today) {
    const double day = std::floor(date);
    if (day > std::floor(today))
        return "The day " + FormatDateDMY(date) + " lies after today, " + FormatDateDMY(today) +
               ": its close is not known yet.";
    const bool afterPrevious = i == 0 || day > std::floor(days[i - 1].Date);
    // Written as i + 1 >= size because size() - 1 would wrap around for an empty vector.
    const bool beforeNext = i + 1 >= days.size() || day < std::floor(days[i + 1].Date);
    if (afterPrevious && beforeNext) return std::nullopt;
    // This text never stays empty: a single day passes both tests above, so at this point at least
    // one neighbour exists.
    std::string between = i == 0 ? std::string() : "after " + FormatDateDMY(days[i - 1].Date);
    if (i + 1 < days.size())
        between += (between.empty() ? "before " : " and before ") + FormatDateDMY(days[i + 1].Date);
    return "The day " + FormatDateDMY(days[i].Date) + " cannot become " + FormatDateDMY(date) +
           ": the history holds one close a day, oldest first, so it must lie " + between + ".";
}

// Judges the stored DayRatio and not the two closes, so a day recorded as unchanged after a gap
// passes whatever its close. The first day and an index past the end have nothing to compare and
// give nullopt. A change of exactly MaxDayChange is still accepted.
std::optional<std::string> DayChangeProblem(const std::vector<TSnP500Day>& days, std::size_t i) {
    if (i == 0 || i >= days.size() || std::fabs(days[i].DayRatio - 1) <= MaxDayChange) return std::nullopt;
    const TSnP500Day& day = days[i];
    const TSnP500Day& before = days[i - 1];
    const double change = (day.DayRatio - 1) * 100;
    return "the close " + FormatFixed(day.Close, 2) + " of " + FormatDateDMY(day.Date) + " lies " +
           FormatFixed(std::fabs(change), 2) + (change > 0 ? " % above" : " % below") + " the close " +
           FormatFixed(before.Close, 2) + " of " + FormatDateDMY(before.Date) +
           ": the index never changed by more than " + FormatFixed(MaxDayChange * 100, 0) +
           " % in a day (the largest change was -20.5 %)";
}

void AddSnP500Day(std::vector<TSnP500Day>& days, double date, double close) {
    const std::size_t n = days.size();
    TSnP500Day day;
    day.Date = date;
    day.Close = close;
    // The first day has no close before it and gets 1.0, as does a day after a gap.
    day.DayRatio = n >= 1 && !IsGap(days[n - 1].Date, date) ? RatioAgainst(close, days[n - 1].Close) : 1.0;
    // An unchanged day does not have volatility 0: a ratio of 1.0 lies 0.0006825 from RefDayRatio.
    day.Volat = VolatOf(day.DayRatio);
    days.push_back(day);

    // The window is the new day and up to 11 before it. With n = 20 it starts at 9 and covers days
    // 9 to 20, twelve in all; with n = 3 it starts at 0 and the mean is over four days. The new
    // day must already be in the vector, since the sum runs up to index n.
    const std::size_t start = n > 11 ? n - 11 : 0;
    double sum = 0;
    for (std::size_t i = start; i <= n; ++i) sum += days[i].Volat;
    days[n].VolAv12 = sum / static_cast<double>(n - start + 1);
    days[n].Group = FindVolGroup(days[n].VolAv12);
}

void AddSnP500Day(MarketData& market, double date, double close) { AddSnP500Day(market.SnP500Data, date, close); }

// Takes only the date and close of each day. The result grows in a vector of its own, so each day
// is derived from recomputed days and not from old fields.
std::vector<TSnP500Day> RecomputeSnP500Days(const std::vector<TSnP500Day>& days) {
    std::vector<TSnP500Day> out;
    out.reserve(days.size());
    for (const TSnP500Day& d : days) AddSnP500Day(out, d.Date, d.Close);
    return out;
}

// A value without its ";" comes back as an empty string and not as nullopt, so a caller can tell a
// cut-off value from a missing key. For " Date=05.01.2001; Close=1300.10;" the key "Close=" gives
// "1300.10".
std::optional<std::string> ReadKeyValue(std::string_view key, std::string_view line) {
    const std::size_t at = line.find(key);
    if (at == std::string_view::npos) return std::nullopt;
    const std::size_t p = at + key.size();
    const std::size_t e = line.find(';', p);
    if (e == std::string_view::npos) return std::string();
    return std::string(line.substr(p, e - p));
}

// The group index 0..22 is written as 1..23. ReadSnP500 takes only Date and Close from the line;
// the other fields are computed again on loading.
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
    // Negated so that a NaN is refused as well.
    if (!(*close > 0)) return "the close " + *closeText + " is not above 0";
    // The file keeps closes to the cent: a smaller one would be written as 0.00.
    if (!(ParseReal(FormatFixed(*close, 2)).value_or(0) > 0)) return "the close " + *closeText + " is below 0.01";
    return std::nullopt;
}

namespace {

// Why the day on a line of the file may not follow the days before it, or nullopt.
std::optional<std::string> OrderProblem(const std::vector<TSnP500Day>& days, double date, double today) {
    if (std::floor(date) > std::floor(today))
        return "the day " + FormatDateDMY(date) + " lies after today, " + FormatDateDMY(today);
    if (days.empty()) return std::nullopt;
    const double newest = std::floor(days.back().Date);
    if (std::floor(date) == newest) return "the day " + FormatDateDMY(date) + " repeats the line before";
    if (std::floor(date) < newest)
        return "the day " + FormatDateDMY(date) + " comes before the day " + FormatDateDMY(newest) +
               " of the line before: the days are kept oldest first";
    // A hole between two lines is no problem here, unlike in AddDayRefusal: AddSnP500Day records
    // the day after it as unchanged.
    return std::nullopt;
}

}  // namespace

Outcome<std::vector<TSnP500Day>> ReadSnP500(const std::filesystem::path& file, double today) {
    std::string text, error;
    const ReadOutcome read = ReadTextFile(file, SeriesTextBytes, text, error);
    // No file yet means an empty history, not a refusal.
    if (read == ReadOutcome::Missing) return std::vector<TSnP500Day>{};
    if (read == ReadOutcome::Refused) return RefusalOf(error);
    std::vector<TSnP500Day> days;
    const std::vector<std::string> lines = SplitLines(text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // The first bad line ends the reading, and the days gathered so far are dropped. Lines are
        // counted from 1 in the refusal.
        if (auto problem = SnP500LineProblem(lines[i])) return Refusal{file, i + 1, {}, std::move(*problem)};
        // The dereferences here and for the close below rely on SnP500LineProblem having parsed
        // the same texts just before.
        const double date = *TryStrToDateDMY(*ReadKeyValue("Date=", lines[i]));
        if (auto problem = OrderProblem(days, date, today)) return Refusal{file, i + 1, {}, std::move(*problem)};
        AddSnP500Day(days, date, *ParseReal(*ReadKeyValue("Close=", lines[i])));
    }
    return days;
}

// The returned reference is to the field inside market, so it changes with the next load and must
// not outlive market.
const std::optional<Refusal>& LoadSnP500(const Installation& install, MarketData& market, double today) {
    market.SnP500Data.clear();
    market.SnP500Damage.reset();
    Outcome<std::vector<TSnP500Day>> read = ReadSnP500(install.SnP500File(), today);
    if (read)
        market.SnP500Data = std::move(read).Value();
    else
        market.SnP500Damage = read.Refused();
    return market.SnP500Damage;
}

// The caller owns the lock and must keep the pointer until its write is done.
std::unique_ptr<FileLock> LockSnP500(const std::filesystem::path& file) {
    return std::make_unique<FileLock>(LockFileOf(file), file);
}

bool ReloadSnP500IfChanged(const Installation& install, MarketData& market, double today) {
    // No history file to read holds no days of another process; the store then makes or reports it.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(install.SnP500File(), ec)) return false;
    // A copy, because LoadSnP500 clears SnP500Data before it reads.
    const std::vector<TSnP500Day> held = market.SnP500Data;
    // A file refused here empties SnP500Data and sets SnP500Damage, so the result is then true if
    // any days were held.
    LoadSnP500(install, market, today);
    // Compared as stored: a close kept with more decimals than the file holds is no change.
    const auto stored = [](const TSnP500Day& a, const TSnP500Day& b) {
        return FormatDateDMY(a.Date) == FormatDateDMY(b.Date) && FormatFixed(a.Close, 2) == FormatFixed(b.Close, 2);
    };
    // With both ends given, std::equal also reports histories of different length as unequal.
    return !std::equal(held.begin(), held.end(), market.SnP500Data.begin(), market.SnP500Data.end(), stored);
}

void SaveSnP500(const Installation& install, const RunControl& run, const MarketData& market, const WriteFn& write) {
    // A new user's first calculation was abandoned by closing: keep the files as they were.
    if (run.StoresHeld()) return;
    // After a refusal SnP500Data is empty, so writing now would wipe out the days in the file.
    if (market.SnP500Damage) return;
    std::string text;
    // SplitLines strips the "\r\n" again and yields no empty last line, which ReadSnP500 would
    // refuse.
    for (const TSnP500Day& day : market.SnP500Data) text += SnP500Line(day) + "\r\n";
    WriteFileAtomic(install.SnP500File(), text, write);
}

}  // namespace morv
