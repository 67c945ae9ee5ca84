#include "market/SnP500.h"

#include <algorithm>
#include <cmath>

#include "market/VolGroups.h"
#include "model/AtomicFile.h"
#include "model/Dates.h"
#include "model/Format.h"
#include "model/Session.h"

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

void AddSnP500Day(std::vector<TSnP500Day>& days, double date, double close) {
    const std::size_t n = days.size();
    TSnP500Day day;
    day.Date = date;
    day.Close = close;
    day.DayRatio = n >= 1 ? RatioAgainst(close, days[n - 1].Close) : 1.0;
    day.Volat = VolatOf(day.DayRatio);
    days.push_back(day);

    const std::size_t start = n > 11 ? n - 11 : 0;
    double sum = 0;
    for (std::size_t i = start; i <= n; ++i) sum += days[i].Volat;
    days[n].VolAv12 = sum / static_cast<double>(n - start + 1);
    days[n].Group = FindVolGroup(days[n].VolAv12);
}

void AddSnP500Day(Session& s, double date, double close) { AddSnP500Day(s.SnP500Data, date, close); }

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

void LoadSnP500(Session& s) {
    s.SnP500Data.clear();
    std::string text;
    if (!ReadWholeFile(s.SnP500File(), text)) return;
    const double today = s.Today();
    for (const std::string& line : SplitLines(text)) {
        const double date = StrToDateDMYDef(ReadKeyValue("Date=", line).value_or(""), today);
        const double close = ParseReal(ReadKeyValue("Close=", line).value_or("")).value_or(1.0);
        AddSnP500Day(s.SnP500Data, date, close);
    }
}

void SaveSnP500(Session& s, const WriteFn& write) {
    // A new user's first calculation was abandoned by closing: keep the files as they were.
    if (s.AppClosing && s.NewUserPending) return;
    std::string text;
    for (const TSnP500Day& day : s.SnP500Data) text += SnP500Line(day) + "\r\n";
    WriteFileAtomic(s.SnP500File(), text, write);
}

}  // namespace morv
