#include "market/CloseImport.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>
#include <variant>

#include "market/CloseImportDates.h"
#include "market/CsvFields.h"
#include "market/SnP500.h"
#include "model/Dates.h"
#include "model/Format.h"

namespace morv {

namespace {

constexpr std::string_view Bom = "\xEF\xBB\xBF";
constexpr char Separators[] = {',', ';', '\t'};
// Longer field texts are cut in messages, so a binary file cannot flood the log.
constexpr std::size_t ShownChars = 40;
constexpr std::string_view KnownColumns =
    "a date column is Date, Datum or observation_date; a close column is Close, Close/Last, Price, Schluss or "
    "Schlusskurs; a file of two columns may name its value column anyhow";

// Where the date and the close stand in a row, as the header tells.
struct Layout {
    char sep = ',';
    std::size_t fields = 0;
    std::size_t dateCol = 0;
    std::size_t closeCol = 0;
    // The closes are written with a decimal comma, so a "." in them groups thousands.
    bool decimalComma = false;
};

std::string Lower(std::string_view t) {
    std::string out(t);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string Shown(std::string_view t) {
    std::size_t n = t.size();
    if (n > ShownChars) {
        n = ShownChars;
        // Never cut inside a UTF-8 sequence.
        while (n > 0 && (static_cast<unsigned char>(t[n]) & 0xC0) == 0x80) --n;
    }
    std::string out(1, '"');
    // A control character (a NUL of a wide text) would end or garble the message.
    for (const char c : t.substr(0, n)) out.push_back(static_cast<unsigned char>(c) < 0x20 ? '?' : c);
    if (n < t.size()) out.append("...");
    out.push_back('"');
    return out;
}

std::string_view TrimBlanks(std::string_view t) {
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
    return t;
}

std::optional<Layout> LayoutOf(const std::vector<std::string>& names, char sep) {
    std::optional<std::size_t> date, close;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string name = Lower(names[i]);
        if (!date && (name == "date" || name == "observation_date" || name == "datum")) date = i;
        if (!close && (name == "close" || name == "close/last" || name == "price" || name == "schluss" ||
                       name == "schlusskurs"))
            close = i;
    }
    if (!date) return std::nullopt;
    const bool twoColumns = names.size() == 2;
    if (!close && twoColumns) close = 1 - *date;
    if (!close || *close == *date) return std::nullopt;
    return Layout{sep, names.size(), *date, *close};
}

// The layout of the header line, or the reason it is none. The separator is the one of
// ",", ";" and tab at which the header splits into Date and Close columns.
std::variant<Layout, std::string> ReadHeader(std::string_view line) {
    std::vector<Layout> found;
    for (const char sep : Separators) {
        if (CountSeparators(line, sep) == 0) continue;
        const auto names = SplitCsvFields(line, sep);
        if (!names) continue;
        if (auto layout = LayoutOf(*names, sep)) found.push_back(*layout);
    }
    if (found.size() == 1) return found.front();
    if (found.size() > 1)
        return "the header " + Shown(line) + " can be read with more than one separator (\",\", \";\", tab).";
    return "the header " + Shown(line) + " names no Date and Close columns (" + std::string(KnownColumns) + ").";
}

// Downloads mark a day without a close (a holiday, a day not yet settled) by one of these.
bool IsMissingClose(std::string_view t) {
    const std::string v = Lower(t);
    return v.empty() || v == "." || v == "null" || v == "nan" || v == "n/a";
}

bool AllDigits(std::string_view t) {
    return !t.empty() && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A price as quote sites write it ("$6,050.10", and "6.050,10" or "6050,10" in a file of decimal
// commas) in the form ParseReal reads; nullopt when its thousands are not grouped by three.
std::optional<std::string> PlainNumber(std::string_view t, bool decimalComma) {
    if (!t.empty() && t.front() == '$') t.remove_prefix(1);
    const char decimal = decimalComma ? ',' : '.';
    const char thousands = decimalComma ? '.' : ',';
    const std::size_t point = t.find(decimal);
    std::string_view whole = t.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? std::string_view() : t.substr(point + 1);
    std::string out;
    if (whole.find(thousands) != std::string_view::npos) {
        std::size_t group = 0;
        while (true) {
            const std::size_t next = whole.find(thousands);
            const std::string_view digits = whole.substr(0, next);
            if (!AllDigits(digits) || (group == 0 ? digits.size() > 3 : digits.size() != 3)) return std::nullopt;
            out.append(digits);
            if (next == std::string_view::npos) break;
            whole.remove_prefix(next + 1);
            ++group;
        }
    } else {
        out.append(whole);
    }
    if (point != std::string_view::npos) out.append(".").append(fraction);
    return out;
}

struct Row {
    std::size_t line = 0;
    std::string_view text;
};

// The lines of text with their numbers (from 1), without line ends and without blank lines.
std::vector<Row> NonBlankLines(std::string_view text) {
    std::vector<Row> rows;
    std::size_t number = 0;
    while (!text.empty()) {
        ++number;
        const std::size_t lf = text.find('\n');
        std::string_view line = text.substr(0, lf);
        text.remove_prefix(lf == std::string_view::npos ? text.size() : lf + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        line = TrimBlanks(line);
        if (!line.empty()) rows.push_back({number, line});
    }
    return rows;
}

class Reader {
public:
    explicit Reader(const Layout& layout) : layout_(layout) {}

    // Adds the row's day to out; the reason when the row is bad.
    std::optional<std::string> Read(const Row& row, std::vector<ImportedClose>& out) {
        const auto fields = SplitCsvFields(row.text, layout_.sep);
        if (!fields) return "a quoted field is not closed.";
        if (fields->size() != layout_.fields)
            return Format("%d fields where the header has %d.",
                          {static_cast<int64_t>(fields->size()), static_cast<int64_t>(layout_.fields)});
        const std::string& dateText = (*fields)[layout_.dateCol];
        const std::string& closeText = (*fields)[layout_.closeCol];
        const auto date = ReadCloseFileDate(dateText);
        if (!date)
            return "the date " + Shown(dateText) + " is not a valid date (dates are read as " +
                   std::string(CloseFileDateForms) + ").";
        if (IsMissingClose(closeText)) return std::nullopt;
        const auto number = PlainNumber(closeText, layout_.decimalComma);
        const auto close = number ? ParseReal(*number) : std::nullopt;
        if (!close || !std::isfinite(*close)) return "the close " + Shown(closeText) + " is not a number.";
        if (!(*close > 0)) return "the close " + Shown(closeText) + " is not above zero.";
        if (!IsPlausibleClose(*close)) return "the close " + Shown(closeText) + " is not " + CloseRangeText() + ".";
        if (!out.empty()) {
            const std::string where = Format(" of line %d", {static_cast<int64_t>(lastLine_)});
            if (*date == out.back().date) return "the date " + Shown(dateText) + " repeats the date" + where + ".";
            // Some sites list the newest day first: the first two days tell the file's order.
            if (out.size() == 1) newestFirst_ = *date < out.back().date;
            if (!newestFirst_ && *date < out.back().date)
                return "the date " + Shown(dateText) + " comes before the date " + Shown(lastDate_) + where + ".";
            if (newestFirst_ && *date > out.back().date)
                return "the date " + Shown(dateText) + " comes after the date " + Shown(lastDate_) + where +
                       ", in a file that lists the newest day first.";
            const double older = newestFirst_ ? *date : out.back().date;
            const double newer = newestFirst_ ? out.back().date : *date;
            if (IsGap(older, newer))
                return Format("the date %s lies %d days %s the date %s%s: the days between are missing "
                              "(at most %d days may lie between two closes).",
                              {Shown(dateText), static_cast<int64_t>(newer - older), newestFirst_ ? "before" : "after",
                               Shown(lastDate_), where, static_cast<int64_t>(MaxDayGap)}) +
                       // Day/month files read in the other order look like holes of a month.
                       (dateText.find('/') != std::string::npos ? " Dates with \"/\" are read as month/day/year." : "");
        }
        out.push_back({*date, *close, row.line});
        lastLine_ = row.line;
        lastDate_ = dateText;
        return std::nullopt;
    }

    bool NewestFirst() const { return newestFirst_; }

private:
    bool newestFirst_ = false;
    Layout layout_;
    std::size_t lastLine_ = 0;
    std::string lastDate_;
};

// Only files separated by ";" may write closes with a decimal comma; one close with a comma makes
// it the file's decimal mark, so that "1.301" among "1300,10" is 1301, not 1.30.
bool HasDecimalCommas(const Layout& layout, const std::vector<Row>& rows) {
    if (layout.sep != ';') return false;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const auto fields = SplitCsvFields(rows[i].text, layout.sep);
        if (fields && fields->size() == layout.fields && (*fields)[layout.closeCol].find(',') != std::string::npos)
            return true;
    }
    return false;
}

// Appends code point cp as UTF-8.
void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// The UTF-8 of a UTF-16 text: one with a byte order mark, or without one a text whose every
// second byte is NUL (ASCII written wide). nullopt for any other text. A unit that is no
// character (a lone surrogate) becomes U+FFFD, which no date or number holds.
std::optional<std::string> FromUtf16(std::string_view t) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(t[i]); };
    bool little = true;
    std::size_t start = 0;
    if (t.size() >= 2 && byte(0) == 0xFF && byte(1) == 0xFE) {
        start = 2;
    } else if (t.size() >= 2 && byte(0) == 0xFE && byte(1) == 0xFF) {
        little = false;
        start = 2;
    } else if (t.size() >= 4 && byte(1) == 0 && byte(3) == 0 && byte(0) != 0) {
        little = true;
    } else if (t.size() >= 4 && byte(0) == 0 && byte(2) == 0 && byte(1) != 0) {
        little = false;
    } else {
        return std::nullopt;
    }
    std::string out;
    out.reserve(t.size() / 2);
    const auto unit = [&](std::size_t i) -> uint32_t {
        return little ? byte(i) | (byte(i + 1) << 8) : (byte(i) << 8) | byte(i + 1);
    };
    for (std::size_t i = start; i + 1 < t.size(); i += 2) {
        uint32_t cp = unit(i);
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 3 < t.size() && unit(i + 2) >= 0xDC00 && unit(i + 2) <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (unit(i + 2) - 0xDC00);
            i += 2;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        AppendUtf8(out, cp);
    }
    // An odd last byte is no character either.
    if ((t.size() - start) % 2 != 0) AppendUtf8(out, 0xFFFD);
    return out;
}

CloseImport Failed(std::size_t line, const std::string& why) {
    CloseImport result;
    result.error = Format("Line %d: ", {static_cast<int64_t>(line)}) + why;
    return result;
}

}  // namespace

CloseImport ParseClosesCsv(std::string_view input) {
    // A spreadsheet's "Unicode text" is UTF-16.
    const std::optional<std::string> wide = FromUtf16(input);
    std::string_view text = wide ? std::string_view(*wide) : input;
    if (text.substr(0, Bom.size()) == Bom) text.remove_prefix(Bom.size());
    const std::vector<Row> rows = NonBlankLines(text);
    if (rows.empty()) return {{}, "The file is empty: it needs a header line naming Date and Close columns."};
    const auto header = ReadHeader(rows.front().text);
    if (const auto* why = std::get_if<std::string>(&header)) return Failed(rows.front().line, *why);
    Layout layout = std::get<Layout>(header);
    layout.decimalComma = HasDecimalCommas(layout, rows);
    Reader reader(layout);
    CloseImport result;
    for (std::size_t i = 1; i < rows.size(); ++i)
        if (auto why = reader.Read(rows[i], result.days)) return Failed(rows[i].line, *why);
    if (reader.NewestFirst()) std::reverse(result.days.begin(), result.days.end());
    return result;
}

}  // namespace morv
