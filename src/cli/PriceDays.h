#pragma once
// The days of the bundled price series, derived from the daily log returns of the index.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "cli/EconomicSeries.h"
#include "model/Dates.h"

namespace morv::cli {

// VOO's yearly expense ratio, charged on total returns (the price index alone is no fund).
inline constexpr double VooExpenseRatio = 0.0003;
// What the fund's swaps cost over the bill rate, a year.
inline constexpr double DefaultSpread = 0.005;

// UPRO modelled as a daily-reset leveraged fund. With a fixed financing rate the yearly cost is
// the expense ratio plus the financing of the borrowed (leverage - 1) part, charged over 252
// trading days; with historical financing the borrowed part pays the bill rate of its day plus
// the spread, by the calendar days the day stands for, and the expense ratio stays 1/252 a day.
struct UproModel {
    double leverage = 3;
    double expenseRatio = 0.0091;
    double financingRate = 0.03;
    bool historicalFinancing = false;
    double spread = DefaultSpread;
    double YearlyCost() const { return expenseRatio + (leverage - 1) * financingRate; }
};

enum class Returns { Price, Total };
enum class Terms { Nominal, Real };

struct DataModel {
    Returns returns = Returns::Price;
    Terms terms = Terms::Nominal;
    UproModel upro;
};

// 1 + leverage (voo - 1) - cost / 252, never below 0 (the fund is wiped out, not negative).
double UproRatio(double vooRatio, const UproModel& model);

// The value a ratio has once written to and read back from a price file.
double AsWritten(double value);

struct PriceDays {
    std::vector<double> date, price, voo, upro;  // price: the index's own ratio, which sets the groups
    std::size_t size() const { return date.size(); }
};
// One day per log return, on the given dates (oldest first, as many as the returns), with the
// shares of dividends, bill rate and consumer prices that the model uses (SharesOfDays).
PriceDays MakePriceDays(const std::vector<double>& logReturns, const DataModel& model, const std::vector<double>& dates,
                        const DayShares& shares);

}  // namespace morv::cli
