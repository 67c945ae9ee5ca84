#pragma once
// The days of the bundled price series, derived from the daily log returns of the index.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/Dates.h"

namespace morv::cli {

// UPRO modelled as a daily-reset leveraged fund: the yearly cost is the expense ratio plus the
// financing of the borrowed (leverage - 1) part, charged over 252 trading days.
struct UproModel {
    double leverage = 3;
    double expenseRatio = 0.0091;
    double financingRate = 0.03;
    double YearlyCost() const { return expenseRatio + (leverage - 1) * financingRate; }
};

// 1 + leverage (voo - 1) - cost / 252, never below 0 (the fund is wiped out, not negative).
double UproRatio(double vooRatio, const UproModel& model);

// The value a ratio has once written to and read back from a price file.
double AsWritten(double value);

struct PriceDays {
    std::vector<double> date, voo, upro;
    std::size_t size() const { return date.size(); }
};
// One day per log return, on the given dates (oldest first, as many as the returns).
PriceDays MakePriceDays(const std::vector<double>& logReturns, const UproModel& model, const std::vector<double>& dates);


}  // namespace morv::cli
