#pragma once
// The figures the total-return, financing and real-terms options need, by month, and their share
// of each price day.
#include <filesystem>
#include <vector>

#include "cli/SourceTables.h"

namespace morv::cli {

inline constexpr const char* DividendYieldFileName = "us-stocks-dividend-yield-monthly-1931-2002.csv";
inline constexpr const char* EarlyDividendYieldFileName = "stocks-dividend-yield-yearly-1928-1930.csv";
inline constexpr const char* EarlyBillFileName = "us-tbill-yearly-1928-1953.csv";
inline constexpr const char* OneYearTreasuryFileName = "us-treasury-1y-monthly-1953-1999.csv";
inline constexpr const char* QuarterlyRatesFileName = "us-rates-quarterly-1957-2005.csv";
inline constexpr const char* MonthlyCpiFileName = "us-cpi-monthly-1947-2004.csv";
inline constexpr const char* YearlyCpiFileName = "us-cpi-yearly-1860-1988.csv";

// Yearly dividend yield of the index in percent, by month: the published yearly figure for 1928
// to 1930, the monthly data set from 1931.
MonthFigures ReadDividendYields(const std::filesystem::path& sources);
// The 3-month bill rate in percent a year, by month: the published yearly average up to March
// 1953, the 1-year Treasury yield (its nearest stand-in) from April 1953 to 1956, the quarterly
// average of the bill rate from 1957.
MonthFigures ReadBillRates(const std::filesystem::path& sources);
// The consumer price index by month: monthly from 1947; before, the yearly index taken as the
// value of mid-year, interpolated geometrically between years and scaled to meet the monthly one.
MonthFigures ReadConsumerPrices(const std::filesystem::path& sources);

// Each price day's share of the yearly figures and its change in consumer prices. A day stands
// for the calendar days since the day before it (since `before` for the first, or 1 without it): its share of a yearly rate is
// rate x days / 365.25 and its price change the month's change to the power days / days of the
// month. A null table is not used (no share, no price change).
struct DayShares {
    std::vector<double> dividend;  // fraction of the index's price
    std::vector<double> bill;      // fraction, for the bill rate; spread added by the caller
    std::vector<double> days;      // calendar days the day stands for
    std::vector<double> prices;    // consumer price factor over those days (1 without table)
};
// Throws RequestRefused naming the missing series, the month and the day, when a table in use lacks a
// month that a day needs.
DayShares SharesOfDays(const std::vector<double>& dates, const MonthFigures* dividendYield, const MonthFigures* billRate,
                       const MonthFigures* consumerPrices, double before = 0);

}  // namespace morv::cli
