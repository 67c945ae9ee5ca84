#include "market/CloseImportDates.h"

#include <array>
#include <string>

#include "model/Dates.h"

namespace morv {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A calendar date, checked by encoding it and reading it back.
std::optional<double> TryEncodeDate(int year, int month, int day) {
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
    const double date = EncodeDate(year, month, day);
    int y = 0, m = 0, d = 0;
    DecodeDate(date, y, m, d);
    if (y != year || m != month || d != day) return std::nullopt;
    return date;
}

// Reads 1 to `most` digits at pos; the count read.
int Digits(std::string_view t, std::size_t& pos, int most, int& value) {
    int n = 0;
    value = 0;
    while (pos < t.size() && n < most && IsDigit(t[pos])) {
        value = value * 10 + (t[pos++] - '0');
        ++n;
    }
    return n;
}

// "16:00", "16:00:00", "16:00:00.000", then an optional zone "Z", "+01:00", "-0500" or "-05".
bool IsTimeOfDay(std::string_view t) {
    std::size_t pos = 0;
    int h = 0, m = 0, s = 0;
    if (Digits(t, pos, 2, h) < 1 || pos >= t.size() || t[pos++] != ':' || Digits(t, pos, 2, m) != 2) return false;
    if (pos < t.size() && t[pos] == ':') {
        ++pos;
        if (Digits(t, pos, 2, s) != 2) return false;
        if (pos < t.size() && t[pos] == '.') {
            ++pos;
            int fraction = 0;
            if (Digits(t, pos, 9, fraction) < 1) return false;
        }
    }
    if (h > 23 || m > 59 || s > 59) return false;
    if (pos == t.size()) return true;
    if (t[pos] == 'Z') return pos + 1 == t.size();
    if (t[pos] != '+' && t[pos] != '-') return false;
    ++pos;
    int zh = 0, zm = 0;
    const int n = Digits(t, pos, 4, zh);
    if (n == 4) {
        zm = zh % 100;
        zh /= 100;
    } else if (n == 2 && pos < t.size() && t[pos] == ':') {
        ++pos;
        if (Digits(t, pos, 2, zm) != 2) return false;
    } else if (n != 2) {
        return false;
    }
    return pos == t.size() && zh <= 14 && zm <= 59;
}

// The date before a time of day ("2026-10-01 00:00:00-05:00", "9/23/2026 16:00:00",
// "2026-10-01T16:00:00Z"); the text itself when no time follows.
std::string_view WithoutTime(std::string_view t) {
    const std::size_t at = t.find_first_of(" T");
    if (at == std::string_view::npos || at == 0) return t;
    std::string_view time = t.substr(at + 1);
    while (!time.empty() && time.front() == ' ') time.remove_prefix(1);
    return IsTimeOfDay(time) ? t.substr(0, at) : t;
}

// "m/d/yy" with the century of FirstTwoDigitYearOf1900s.
std::optional<double> ShortYearDate(std::string_view t) {
    std::size_t pos = 0;
    int m = 0, d = 0, y = 0;
    if (Digits(t, pos, 2, m) < 1 || pos >= t.size() || t[pos++] != '/') return std::nullopt;
    if (Digits(t, pos, 2, d) < 1 || pos >= t.size() || t[pos++] != '/') return std::nullopt;
    if (Digits(t, pos, 2, y) != 2 || pos != t.size()) return std::nullopt;
    const int year = y >= FirstTwoDigitYearOf1900s ? 1900 + y : 2000 + y;
    return TryEncodeDate(year, m, d);
}

// "Dec 18, 2026", "December 18, 2026" or "Dec 18 2026".
std::optional<double> MonthNameDate(std::string_view t) {
    static constexpr std::array<std::string_view, 12> Names{"january", "february", "march",     "april",
                                                            "may",     "june",     "july",      "august",
                                                            "september", "october", "november", "december"};
    std::size_t pos = 0;
    std::string word;
    while (pos < t.size() && ((t[pos] >= 'a' && t[pos] <= 'z') || (t[pos] >= 'A' && t[pos] <= 'Z')))
        word.push_back(static_cast<char>(t[pos++] | 0x20));
    if (word.size() < 3 || pos >= t.size() || t[pos++] != ' ') return std::nullopt;
    int month = 0;
    for (std::size_t i = 0; i < Names.size(); ++i)
        if (word == Names[i] || (word.size() == 3 && Names[i].substr(0, 3) == word) || (word == "sept" && i == 8))
            month = static_cast<int>(i) + 1;
    if (month == 0) return std::nullopt;
    int d = 0, y = 0;
    if (Digits(t, pos, 2, d) < 1) return std::nullopt;
    if (pos < t.size() && t[pos] == ',') ++pos;
    if (pos >= t.size() || t[pos++] != ' ') return std::nullopt;
    if (Digits(t, pos, 4, y) != 4 || pos != t.size()) return std::nullopt;
    return TryEncodeDate(y, month, d);
}

}  // namespace

std::optional<double> ReadCloseFileDate(std::string_view text) {
    const std::string_view date = WithoutTime(text);
    if (auto d = TryStrToFileDate(date)) return d;
    if (auto d = ShortYearDate(date)) return d;
    return MonthNameDate(date);
}

}  // namespace morv
