#pragma once
// The source tables of the bundled data: daily log returns of the index and the yearly death
// probabilities by age and sex. Readers refuse a malformed file naming the file and the line.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "cli/TradingDates.h"

namespace morv::cli {

inline constexpr const char* ReturnsFileName = "sp500-daily-log-returns-1928-2000.csv";
inline constexpr const char* MortalityFileName = "us-mortality-2012.csv";
inline constexpr const char* ClosedDaysFileName = "exchange-closed-weekdays-1928-2001.csv";
inline constexpr const char* AnchorDaysFileName = "sp500-anchor-days.csv";
inline constexpr int OldestAge = 109;

// Columns seq,source,log_return; seq counts 1, 2, ... and the returns are oldest first.
std::vector<double> ReadLogReturns(const std::filesystem::path& file);

struct MortalityRates {
    std::vector<double> male, female;  // q by age 0..OldestAge
};
// Columns age,q_male,q_female for the ages 0, 1, ... up to at least OldestAge.
MortalityRates ReadMortalityRates(const std::filesystem::path& file);

// Figures by month: key year * 12 + month - 1.
using MonthFigures = std::map<int, double>;
inline int MonthKey(int year, int month) { return year * 12 + month - 1; }

// A table whose first columns are year,month (or year,quarter; or year alone), months rising
// without a gap: the figure of the named column for each month it covers (each month of a
// quarter or a year gets its figure). Figures outside lo .. hi are refused.
enum class Period { Month, Quarter, Year };
MonthFigures ReadPeriodTable(const std::filesystem::path& file, const std::string& header, Period period,
                             std::size_t column, double lo, double hi);

// Column date (yyyy-mm-dd), rising: the weekdays on which the exchange was closed.
std::vector<double> ReadClosedWeekdays(const std::filesystem::path& file);

// Columns seq,date,change_percent,event: days whose date is known from their return. Each
// change_percent must be the source day's 100 (exp(log return) - 1) to 0.01, so a row that names
// the wrong day is refused.
std::vector<AnchorDay> ReadAnchorDays(const std::filesystem::path& file, const std::vector<double>& logReturns);

}  // namespace morv::cli
