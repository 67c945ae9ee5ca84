#include "cli/UserDays.h"

#include <cmath>

#include "cli/CliErrors.h"
#include "market/CloseImport.h"
#include "market/CsvFields.h"
#include "model/AtomicFile.h"
#include "model/Dates.h"
#include "model/Format.h"
#include "model/TextFile.h"

namespace morv::cli {

namespace {

std::string ReadWhole(const std::filesystem::path& file) {
    std::string text, error;
    switch (ReadTextFile(file, SeriesTextBytes, text, error)) {
        case ReadOutcome::Missing: throw RequestRefused("Cannot read " + file.string() + ".");
        case ReadOutcome::Refused: throw RequestRefused(error + ".");
        case ReadOutcome::Read: break;
    }
    return text;
}

std::string Trimmed(std::string t) {
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t' || t.back() == '\r')) t.pop_back();
    std::size_t b = 0;
    while (b < t.size() && (t[b] == ' ' || t[b] == '\t')) ++b;
    return t.substr(b);
}

}  // namespace

UserCloses ReadUserCloses(const std::filesystem::path& file, double bundledNewest) {
    const CloseImport parsed = ParseClosesCsv(ReadWhole(file));
    if (!parsed.error.empty()) throw RequestRefused(file.string() + ": " + parsed.error);
    UserCloses u;
    double previous = 0;
    for (const ImportedClose& day : parsed.days) {
        if (day.date < bundledNewest) continue;
        if (day.date == bundledNewest) {
            previous = day.close;
            continue;
        }
        if (previous == 0)
            throw RequestRefused(file.string() + " holds no close of " + FormatDateDMY(bundledNewest) +
                          ", the newest bundled day: the file must reach back to it.");
        u.dates.push_back(day.date);
        u.logReturns.push_back(std::log(day.close / previous));
        previous = u.newestClose = day.close;
    }
    if (u.dates.empty())
        throw RequestRefused(file.string() + " holds no close after " + FormatDateDMY(bundledNewest) + ".");
    return u;
}

MonthFigures ReadMonthlyMeans(const std::filesystem::path& file, double lo, double hi) {
    return MonthlyMeansOfText(ReadWhole(file), file.string(), lo, hi);
}

MonthFigures MonthlyMeansOfText(std::string_view text, const std::string& name, double lo, double hi) {
    const auto lines = SplitLines(text);
    auto fail = [&](std::size_t lineNo, const std::string& problem) {
        throw RequestRefused(name + " line " + std::to_string(lineNo) + ": " + problem);
    };
    std::map<int, std::pair<double, int>> sums;
    double last = 0;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string line = Trimmed(lines[i]);
        if (line.empty()) continue;
        const auto fields = SplitCsvFields(line, ',');
        if (!fields || fields->size() != 2) fail(i + 1, "expected DATE,VALUE");
        const auto date = TryStrToFileDate(Trimmed((*fields)[0]));
        if (!date) fail(i + 1, "\"" + (*fields)[0] + "\" is not a date");
        if (*date <= last) fail(i + 1, "the dates must rise");
        last = *date;
        const std::string text = Trimmed((*fields)[1]);
        if (text.empty() || text == ".") continue;
        const auto value = ParseReal(text);
        if (!value || !(*value >= lo && *value <= hi))
            fail(i + 1, "\"" + text + "\" is not a number from " + FormatGeneral(lo) + " to " + FormatGeneral(hi));
        int y = 0, m = 0, d = 0;
        DecodeDate(*date, y, m, d);
        auto& [sum, count] = sums[MonthKey(y, m)];
        sum += *value;
        ++count;
    }
    if (lines.empty()) fail(1, "expected a header line");
    MonthFigures means;
    for (const auto& [month, sc] : sums) means[month] = sc.first / sc.second;
    return means;
}

MonthFigures UserDividendYields(const std::string& fileOrPercent, int fromMonth, int toMonth) {
    const auto percent = ParseReal(fileOrPercent);
    if (!percent) return ReadMonthlyMeans(fileOrPercent, 0, 30);
    if (!(*percent >= 0 && *percent <= 30)) throw UsageError("--dividend-yield must lie from 0 to 30 percent");
    MonthFigures all;
    for (int m = fromMonth; m <= toMonth; ++m) all[m] = *percent;
    return all;
}

}  // namespace morv::cli
