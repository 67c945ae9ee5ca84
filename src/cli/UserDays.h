#pragma once
// The days a user adds after the bundled ones: daily closes of the index and, for the options
// that need them, the bill rate, consumer prices and dividend yield of the same months.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/SourceTables.h"

namespace morv::cli {

struct UserCloses {
    std::vector<double> dates, logReturns;  // the days after the bundled newest day, oldest first
    double newestClose = 0;
};

// The closes of a file in any layout that import-closes reads. It must hold the bundled newest
// day, from whose close the first new day's return is taken. Throws RequestRefused naming the file.
UserCloses ReadUserCloses(const std::filesystem::path& file, double bundledNewest);

// A DATE,VALUE file (a header line, then one dated value a line; "." or an empty value marks a
// day without one), daily or monthly: the mean of each month's values. Values outside lo .. hi,
// dates that do not rise, and lines that do not parse are refused with the file and the line.
MonthFigures ReadMonthlyMeans(const std::filesystem::path& file, double lo, double hi);
// The same for the text of such a file; `name` names it in refusals.
MonthFigures MonthlyMeansOfText(std::string_view text, const std::string& name, double lo, double hi);

// --dividend-yield: a DATE,VALUE file of monthly yields in percent, or one yearly percent for
// every month from `fromMonth` to `toMonth`.
MonthFigures UserDividendYields(const std::string& fileOrPercent, int fromMonth, int toMonth);

}  // namespace morv::cli
