#include "model/Dates.h"

#include <chrono>
#include <cmath>
#include <ctime>

#include "model/Format.h"

namespace morv {

namespace {

// Days from 1 January 1970 of a proleptic Gregorian date (H. Hinnant's civil algorithm).
// constexpr, so that dates of other files' static constants never see an uninitialised zero day.
constexpr int64_t DaysFromCivil(int64_t y, int m, int d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int& year, int& month, int& day) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

constexpr int64_t DayZero = DaysFromCivil(1899, 12, 30);

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

// Reads 1..maxDigits digits at pos; returns the count read (0 when there is no digit).
int ReadNumber(std::string_view t, std::size_t& pos, int maxDigits, int& value) {
    int n = 0;
    value = 0;
    while (pos < t.size() && n < maxDigits && t[pos] >= '0' && t[pos] <= '9') {
        value = value * 10 + (t[pos++] - '0');
        ++n;
    }
    return n;
}

bool Expect(std::string_view t, std::size_t& pos, char c) {
    if (pos >= t.size() || t[pos] != c) return false;
    ++pos;
    return true;
}

int CurrentYear() {
    int y = 0, m = 0, d = 0;
    DecodeDate(SystemNow(), y, m, d);
    return y;
}

// A two-digit year is the year ending in those digits from 89 years back to 10 years ahead:
// dates of birth lie in the past, start dates near today.
int ExpandTwoDigitYear(int yy) {
    const int now = CurrentYear();
    int year = now - now % 100 + yy;
    if (year > now + 10) year -= 100;
    if (year < now - 89) year += 100;
    return year;
}

// " hh:nn" or " hh:nn:ss" at pos, as a fraction of a day.
std::optional<double> ReadTime(std::string_view t, std::size_t& pos) {
    int h = 0, n = 0, s = 0;
    if (!Expect(t, pos, ' ')) return std::nullopt;
    while (pos < t.size() && t[pos] == ' ') ++pos;
    if (ReadNumber(t, pos, 2, h) == 0 || !Expect(t, pos, ':') || ReadNumber(t, pos, 2, n) != 2) return std::nullopt;
    if (pos < t.size() && t[pos] == ':' && (++pos, ReadNumber(t, pos, 2, s) != 2)) return std::nullopt;
    if (h > 23 || n > 59 || s > 59) return std::nullopt;
    return (h * 3600.0 + n * 60.0 + s) / 86400.0;
}

std::string_view Trim(std::string_view t) {
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
    return t;
}

}  // namespace

double EncodeDate(int year, int month, int day) {
    return static_cast<double>(DaysFromCivil(year, month, day) - DayZero);
}

void DecodeDate(double date, int& year, int& month, int& day) {
    CivilFromDays(static_cast<int64_t>(std::floor(date)) + DayZero, year, month, day);
}

void DecodeTime(double dateTime, int& hour, int& minute, int& second) {
    // Rounded to the millisecond first, so 0.5 is exactly 12:00:00 and not 11:59:59.
    int64_t ms = static_cast<int64_t>(std::llround((dateTime - std::floor(dateTime)) * 86400000.0));
    if (ms >= 86400000) ms = 86399999;
    const int64_t secs = ms / 1000;
    hour = static_cast<int>(secs / 3600);
    minute = static_cast<int>(secs / 60 % 60);
    second = static_cast<int>(secs % 60);
}

std::string FormatDateDMY(double date) {
    int y = 0, m = 0, d = 0;
    DecodeDate(date, y, m, d);
    return Format("%.2d.%.2d.%.4d", {int64_t{d}, int64_t{m}, int64_t{y}});
}

std::string FormatDateYMD(double date) {
    int y = 0, m = 0, d = 0;
    DecodeDate(date, y, m, d);
    return Format("%.4d-%.2d-%.2d", {int64_t{y}, int64_t{m}, int64_t{d}});
}

std::optional<double> TryStrToDateDMY(std::string_view text) {
    const std::string_view t = Trim(text);
    std::size_t pos = 0;
    int d = 0, m = 0, y = 0;
    if (ReadNumber(t, pos, 2, d) == 0 || !Expect(t, pos, '.')) return std::nullopt;
    if (ReadNumber(t, pos, 2, m) == 0 || !Expect(t, pos, '.')) return std::nullopt;
    const int yearDigits = ReadNumber(t, pos, 4, y);
    if (yearDigits == 2)
        y = ExpandTwoDigitYear(y);
    else if (yearDigits != 4)
        return std::nullopt;
    if (y < 1 || m < 1 || m > 12 || d < 1 || d > DaysInMonth(y, m)) return std::nullopt;
    double date = EncodeDate(y, m, d);
    if (pos < t.size()) {
        auto time = ReadTime(t, pos);
        if (!time || pos != t.size()) return std::nullopt;
        date += *time;
    }
    return date;
}

double StrToDateDMY(std::string_view text) {
    if (auto d = TryStrToDateDMY(text)) return *d;
    throw ConvertError("'" + std::string(text) + "' is not a valid date");
}

double StrToDateDMYDef(std::string_view text, double def) { return TryStrToDateDMY(text).value_or(def); }

namespace {

// "yyyy-mm-dd", "d.m.yyyy" and, when usOrder, "m/d/yyyy"; no time, no blanks.
std::optional<double> ReadNumericDate(std::string_view t, bool usOrder) {
    std::size_t pos = 0;
    int a = 0, b = 0, c = 0;
    const int na = ReadNumber(t, pos, 4, a);
    if (pos >= t.size() || (t[pos] != '-' && t[pos] != '.' && !(usOrder && t[pos] == '/'))) return std::nullopt;
    const char sep = t[pos++];
    const int nb = ReadNumber(t, pos, 2, b);
    if (!Expect(t, pos, sep)) return std::nullopt;
    const int nc = ReadNumber(t, pos, 4, c);
    if (pos != t.size() || nb < 1) return std::nullopt;
    int year = 0, month = b, day = 0;
    if (sep == '-' && na == 4 && nc >= 1 && nc <= 2) {
        year = a;
        day = c;
    } else if (sep == '.' && nc == 4 && na >= 1 && na <= 2) {
        year = c;
        day = a;
    } else if (sep == '/' && nc == 4 && na >= 1 && na <= 2) {
        // "/" is the separator of the US order month/day/year.
        year = c;
        month = a;
        day = b;
    } else {
        return std::nullopt;
    }
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return std::nullopt;
    return EncodeDate(year, month, day);
}

}  // namespace

std::optional<double> TryStrToDateYMDOrDMY(std::string_view t) { return ReadNumericDate(t, false); }

std::optional<double> TryStrToFileDate(std::string_view t) {
    // Downloads that carry a time stamp the day at midnight; any other time is not a daily close.
    for (const std::string_view midnight : {" 00:00:00", " 00:00"})
        if (t.size() > midnight.size() && t.substr(t.size() - midnight.size()) == midnight) {
            t.remove_suffix(midnight.size());
            break;
        }
    return ReadNumericDate(t, true);
}

bool IsWeekend(double date) {
    // Day 0, 30 December 1899, was a Saturday.
    const auto weekday = ((static_cast<int64_t>(std::floor(date)) % 7) + 7) % 7;
    return weekday == 0 || weekday == 1;
}

int64_t BusinessDaysAfter(double from, double to) {
    if (!std::isfinite(from) || !std::isfinite(to)) return 0;
    const auto first = static_cast<int64_t>(std::floor(from)) + 1;
    const auto last = static_cast<int64_t>(std::floor(to));
    if (last < first) return 0;
    // Whole weeks hold five weekdays each; the rest is counted day by day.
    const int64_t days = last - first + 1;
    int64_t count = days / 7 * 5;
    for (int64_t d = first + days / 7 * 7; d <= last; ++d)
        if (!IsWeekend(static_cast<double>(d))) ++count;
    return count;
}

double SystemNow() { return LocalDateTime(std::chrono::system_clock::now()); }

double LocalDateTime(std::chrono::system_clock::time_point now) {
    using namespace std::chrono;
    const std::time_t secs = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&secs, &local);
    const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    const double dayPart = (local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + ms / 1000.0) / 86400.0;
    return EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) + dayPart;
}

}  // namespace morv
