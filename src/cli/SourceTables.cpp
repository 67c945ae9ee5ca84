#include "cli/SourceTables.h"

#include <cmath>
#include <functional>
#include <string>

#include "cli/CliErrors.h"
#include "model/AtomicFile.h"
#include "model/Dates.h"
#include "model/TextFile.h"
#include "model/Format.h"

namespace morv::cli {

namespace {

std::string Trim(const std::string& t) {
    auto b = t.find_first_not_of(" \t");
    if (b == std::string::npos) return "";
    return t.substr(b, t.find_last_not_of(" \t") - b + 1);
}

std::vector<std::string> SplitCommas(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        auto comma = line.find(',', start);
        fields.push_back(Trim(line.substr(start, comma - start)));
        if (comma == std::string::npos) return fields;
        start = comma + 1;
    }
}

class TableReader {
public:
    explicit TableReader(std::filesystem::path file) : file_(std::move(file)) {}

    [[noreturn]] void Fail(std::size_t lineNo, const std::string& problem) const {
        throw RequestRefused(file_.string() + " line " + std::to_string(lineNo) + ": " + problem);
    }

    // Calls row(lineNo, fields) for each data line after the header; empty lines only at the end.
    void Read(const std::string& header, std::size_t columns,
              const std::function<void(std::size_t, const std::vector<std::string>&)>& row) const {
        std::string text, error;
        const ReadOutcome read = ReadTextFile(file_, SeriesTextBytes, text, error);
        if (read == ReadOutcome::Missing) throw RequestRefused("Cannot read " + file_.string() + ".");
        if (read == ReadOutcome::Refused) throw RequestRefused(error + ".");
        auto lines = SplitLines(text);
        while (!lines.empty() && Trim(lines.back()).empty()) lines.pop_back();
        if (lines.empty() || Trim(lines[0]) != header) Fail(1, "expected the header " + header);
        if (lines.size() == 1) Fail(2, "the table holds no rows");
        for (std::size_t i = 1; i < lines.size(); ++i) {
            auto fields = SplitCommas(lines[i]);
            if (fields.size() != columns)
                Fail(i + 1, "expected " + std::to_string(columns) + " comma-separated fields, found " +
                                std::to_string(fields.size()));
            row(i + 1, fields);
        }
    }

    int64_t Count(std::size_t lineNo, const std::string& column, const std::string& text, int64_t expected) const {
        auto v = ParseInt(text);
        if (!v || *v != expected)
            Fail(lineNo, column + " should be " + std::to_string(expected) + ", not \"" + text + "\"");
        return *v;
    }

    double Date(std::size_t lineNo, const std::string& column, const std::string& text) const {
        auto v = TryStrToDateYMDOrDMY(text);
        if (!v) Fail(lineNo, column + " \"" + text + "\" is not a date");
        return *v;
    }

    std::string Where(std::size_t lineNo) const { return file_.string() + " line " + std::to_string(lineNo); }

    double Number(std::size_t lineNo, const std::string& column, const std::string& text, double lo, double hi) const {
        auto v = ParseReal(text);
        if (!v || !std::isfinite(*v)) Fail(lineNo, column + " \"" + text + "\" is not a number");
        if (*v < lo || *v > hi)
            Fail(lineNo, column + " " + text + " is outside " + FormatGeneral(lo) + " .. " + FormatGeneral(hi));
        return *v;
    }

private:
    std::filesystem::path file_;
};

}  // namespace

std::vector<double> ReadLogReturns(const std::filesystem::path& file) {
    TableReader reader(file);
    std::vector<double> returns;
    reader.Read("seq,source,log_return", 3, [&](std::size_t lineNo, const std::vector<std::string>& f) {
        reader.Count(lineNo, "seq", f[0], static_cast<int64_t>(returns.size()) + 1);
        if (f[1].empty()) reader.Fail(lineNo, "source is empty");
        // A day that moves the index by more than a factor e is a broken row, not history.
        returns.push_back(reader.Number(lineNo, "log_return", f[2], -1.0, 1.0));
    });
    return returns;
}

MortalityRates ReadMortalityRates(const std::filesystem::path& file) {
    TableReader reader(file);
    MortalityRates rates;
    std::size_t lastLine = 1;
    reader.Read("age,q_male,q_female", 3, [&](std::size_t lineNo, const std::vector<std::string>& f) {
        reader.Count(lineNo, "age", f[0], static_cast<int64_t>(rates.male.size()));
        rates.male.push_back(reader.Number(lineNo, "q_male", f[1], 0.0, 1.0));
        rates.female.push_back(reader.Number(lineNo, "q_female", f[2], 0.0, 1.0));
        lastLine = lineNo;
    });
    if (rates.male.size() < OldestAge + 1)
        reader.Fail(lastLine + 1, "the table ends at age " + std::to_string(rates.male.size() - 1) +
                                      "; it needs the ages 0 to " + std::to_string(OldestAge));
    rates.male.resize(OldestAge + 1);
    rates.female.resize(OldestAge + 1);
    return rates;
}

std::vector<double> ReadClosedWeekdays(const std::filesystem::path& file) {
    TableReader reader(file);
    std::vector<double> days;
    reader.Read("date", 1, [&](std::size_t lineNo, const std::vector<std::string>& f) {
        double d = reader.Date(lineNo, "date", f[0]);
        if (IsWeekend(d)) reader.Fail(lineNo, f[0] + " is not a weekday");
        if (!days.empty() && d <= days.back()) reader.Fail(lineNo, f[0] + " does not follow the day before");
        days.push_back(d);
    });
    return days;
}

std::vector<AnchorDay> ReadAnchorDays(const std::filesystem::path& file, const std::vector<double>& logReturns) {
    TableReader reader(file);
    std::vector<AnchorDay> anchors;
    reader.Read("seq,date,change_percent,event", 4, [&](std::size_t lineNo, const std::vector<std::string>& f) {
        AnchorDay a;
        auto seq = ParseInt(f[0]);
        if (!seq || *seq < 1 || static_cast<std::size_t>(*seq) > logReturns.size())
            reader.Fail(lineNo, "seq \"" + f[0] + "\" is not a row of the returns");
        a.seq = static_cast<std::size_t>(*seq);
        a.date = reader.Date(lineNo, "date", f[1]);
        double change = reader.Number(lineNo, "change_percent", f[2], -100, 1000);
        double source = 100 * std::expm1(logReturns[a.seq - 1]);
        if (std::fabs(change - source) > 0.0051)
            reader.Fail(lineNo, "day " + f[0] + " changed by " + Format("%.2f", {source}) + " %, not " + f[2]);
        a.where = reader.Where(lineNo);
        anchors.push_back(a);
    });
    return anchors;
}

MonthFigures ReadPeriodTable(const std::filesystem::path& file, const std::string& header, Period period,
                             std::size_t column, double lo, double hi) {
    TableReader reader(file);
    MonthFigures figures;
    const std::vector<std::string> names = SplitCommas(header);
    const int months = period == Period::Month ? 1 : period == Period::Quarter ? 3 : 12;
    int next = -1;  // the first month the next row must cover
    reader.Read(header, names.size(), [&](std::size_t lineNo, const std::vector<std::string>& f) {
        auto year = ParseInt(f[0]);
        if (!year || *year < 1800 || *year > 2200) reader.Fail(lineNo, "year \"" + f[0] + "\" is not a year");
        int first = MonthKey(static_cast<int>(*year), 1);
        if (period != Period::Year) {
            auto part = ParseInt(f[1]);
            const int parts = 12 / months;
            if (!part || *part < 1 || *part > parts)
                reader.Fail(lineNo, (period == Period::Month ? "month \"" : "quarter \"") + f[1] + "\" is not 1 to " +
                                        std::to_string(parts));
            first += static_cast<int>(*part - 1) * months;
        }
        if (next >= 0 && first != next) reader.Fail(lineNo, "the rows must follow each other without a gap");
        const double value = reader.Number(lineNo, names.at(column), f[column], lo, hi);
        for (int m = first; m < first + months; ++m) figures[m] = value;
        next = first + months;
    });
    return figures;
}

}  // namespace morv::cli
