#include "model/Format.h"

#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>

namespace morv {

namespace {

std::string_view TrimBlanks(std::string_view t) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!t.empty() && blank(t.front())) t.remove_prefix(1);
    while (!t.empty() && blank(t.back())) t.remove_suffix(1);
    return t;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A result whose digits are all zero carries no sign: "-0.00" on a money figure only misleads.
void DropSignOfZero(std::string& s) {
    if (s.size() > 1 && s[0] == '-' && s.find_first_not_of("0.", 1) == std::string::npos) s.erase(0, 1);
}

// Drops a leading "+", which the standard readers refuse; nullopt for "+-", "++" and "-+".
std::optional<std::string_view> WithoutPlus(std::string_view t) {
    if (!t.empty() && t.front() == '+') {
        t.remove_prefix(1);
        if (!t.empty() && (t.front() == '+' || t.front() == '-')) return std::nullopt;
    }
    return t;
}

}  // namespace

std::string FormatFixed(double v, int decimals) {
    if (decimals < 0) decimals = 0;
    // Room for the 309 integer digits of the largest double, its sign, point and decimals.
    std::string s(312 + static_cast<std::size_t>(decimals), '\0');
    auto r = std::to_chars(s.data(), s.data() + s.size(), v, std::chars_format::fixed, decimals);
    s.resize(r.ec == std::errc{} ? static_cast<std::size_t>(r.ptr - s.data()) : 0);
    DropSignOfZero(s);
    return s;
}

std::string FormatGeneral(double v) {
    char buf[64];
    // %g with 15 digits already drops trailing zeros, which gives the shortest text.
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
    std::string s(buf, r.ec == std::errc{} ? r.ptr : buf);
    if (s == "-0") s = "0";
    return s;
}

int64_t RoundHalfEven(long double v) {
    // Out-of-range values saturate instead of overflowing the cast; NaN gives 0.
    constexpr long double limit = 9223372036854775807.0L;
    if (!(v == v)) return 0;
    if (v >= limit) return INT64_MAX;
    if (v <= -limit) return INT64_MIN;
    const long double lower = std::floor(v);
    const long double diff = v - lower;
    long double r = lower;
    if (diff > 0.5L)
        r = lower + 1;
    else if (diff == 0.5L)
        r = std::fmod(lower, 2.0L) == 0 ? lower : lower + 1;
    return static_cast<int64_t>(r);
}

std::optional<double> ParseReal(std::string_view text) {
    const auto unsigned_ = WithoutPlus(TrimBlanks(text));
    if (!unsigned_) return std::nullopt;
    const std::string_view t = *unsigned_;
    // Only a digit or a point may start the number: this refuses "inf", "nan" and "-+1".
    const std::size_t lead = !t.empty() && t.front() == '-' ? 1 : 0;
    if (t.size() <= lead || !(IsDigit(t[lead]) || t[lead] == '.')) return std::nullopt;
    double v = 0;
    auto r = std::from_chars(t.data(), t.data() + t.size(), v, std::chars_format::general);
    if (r.ec != std::errc{} || r.ptr != t.data() + t.size()) return std::nullopt;
    return v;
}

std::optional<int64_t> ParseInt(std::string_view text) {
    const auto unsigned_ = WithoutPlus(TrimBlanks(text));
    if (!unsigned_ || unsigned_->empty()) return std::nullopt;
    const std::string_view t = *unsigned_;
    int64_t v = 0;
    auto r = std::from_chars(t.data(), t.data() + t.size(), v, 10);
    if (r.ec != std::errc{} || r.ptr != t.data() + t.size()) return std::nullopt;
    return v;
}

namespace {

struct Directive {
    bool leftAlign = false;
    bool zeroPad = false;
    int width = 0;
    int precision = -1;
    char conversion = 0;
};

// Parses the directive after "%"; returns the position after it, or npos if it is not one.
std::size_t ParseDirective(std::string_view fmt, std::size_t pos, Directive& d) {
    while (pos < fmt.size() && (fmt[pos] == '-' || fmt[pos] == '0')) {
        (fmt[pos] == '-' ? d.leftAlign : d.zeroPad) = true;
        ++pos;
    }
    while (pos < fmt.size() && IsDigit(fmt[pos])) d.width = d.width * 10 + (fmt[pos++] - '0');
    if (pos < fmt.size() && fmt[pos] == '.') {
        d.precision = 0;
        ++pos;
        while (pos < fmt.size() && IsDigit(fmt[pos])) d.precision = d.precision * 10 + (fmt[pos++] - '0');
    }
    if (pos >= fmt.size()) return std::string_view::npos;
    d.conversion = fmt[pos];
    switch (d.conversion) {
        case 'd': case 's': case 'f': case 'F': case 'g': return pos + 1;
        default: return std::string_view::npos;
    }
}

double AsReal(const FormatArg& a) {
    if (auto i = std::get_if<int64_t>(&a)) return static_cast<double>(*i);
    if (auto r = std::get_if<double>(&a)) return *r;
    return ParseReal(std::get<std::string_view>(a)).value_or(0.0);
}

std::string IntegerText(const FormatArg& a, int minDigits) {
    assert(std::holds_alternative<int64_t>(a) && "%d expects an integer");
    int64_t v = 0;
    if (auto i = std::get_if<int64_t>(&a))
        v = *i;
    else if (auto r = std::get_if<double>(&a))
        v = RoundHalfEven(*r);
    else
        v = ParseInt(std::get<std::string_view>(a)).value_or(0);
    std::string digits = std::to_string(v < 0 ? -(v + 1) + 1ULL : static_cast<unsigned long long>(v));
    if (static_cast<int>(digits.size()) < minDigits) digits.insert(0, minDigits - digits.size(), '0');
    return (v < 0 ? "-" : "") + digits;
}

std::string StringText(const FormatArg& a, int maxChars) {
    std::string s;
    if (auto t = std::get_if<std::string_view>(&a))
        s = std::string(*t);
    else if (auto i = std::get_if<int64_t>(&a))
        s = std::to_string(*i);
    else
        s = FormatGeneral(std::get<double>(a));
    if (maxChars >= 0 && static_cast<int>(s.size()) > maxChars) s.resize(maxChars);
    return s;
}

std::string Convert(const Directive& d, const FormatArg& a) {
    switch (d.conversion) {
        case 'd': return IntegerText(a, d.precision);
        case 's': return StringText(a, d.precision);
        case 'g': return FormatGeneral(AsReal(a));
        default:
            assert(!std::holds_alternative<std::string_view>(a) && "%f expects a number");
            return FormatFixed(AsReal(a), d.precision < 0 ? 2 : d.precision);
    }
}

void AppendPadded(std::string& out, const Directive& d, std::string text) {
    const std::size_t width = static_cast<std::size_t>(d.width);
    if (text.size() < width) {
        const std::size_t fill = width - text.size();
        if (d.leftAlign)
            text.append(fill, ' ');
        else if (d.zeroPad && d.conversion != 's')
            text.insert(text[0] == '-' ? 1 : 0, fill, '0');
        else
            text.insert(0, fill, ' ');
    }
    out += text;
}

}  // namespace

std::string Format(std::string_view fmt, std::initializer_list<FormatArg> args) {
    std::string out;
    auto next = args.begin();
    std::size_t pos = 0;
    while (pos < fmt.size()) {
        const std::size_t pct = fmt.find('%', pos);
        out.append(fmt.substr(pos, pct == std::string_view::npos ? std::string_view::npos : pct - pos));
        if (pct == std::string_view::npos) break;
        if (pct + 1 < fmt.size() && fmt[pct + 1] == '%') {
            out += '%';
            pos = pct + 2;
            continue;
        }
        Directive d;
        const std::size_t end = ParseDirective(fmt, pct + 1, d);
        if (end == std::string_view::npos || next == args.end()) {
            assert(end == std::string_view::npos && "too few arguments for the format");
            out += '%';
            pos = pct + 1;
            continue;
        }
        AppendPadded(out, d, Convert(d, *next++));
        pos = end;
    }
    return out;
}

}  // namespace morv
