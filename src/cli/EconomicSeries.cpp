#include "cli/EconomicSeries.h"

#include <cmath>
#include <string>

#include "cli/CliErrors.h"
#include "model/Dates.h"
#include "model/Format.h"

namespace morv::cli {

namespace {

// Later tables take the months they cover from earlier ones.
void Overlay(MonthFigures& into, const MonthFigures& from, int fromMonth = 0, int untilMonth = 1 << 30) {
    for (const auto& [m, v] : from)
        if (m >= fromMonth && m < untilMonth) into[m] = v;
}

std::string MonthText(int key) { return Format("%02d.%d", {int64_t(key % 12 + 1), int64_t(key / 12)}); }

int MonthOf(double date) {
    int y = 0, m = 0, d = 0;
    DecodeDate(date, y, m, d);
    return MonthKey(y, m);
}

double DaysOfMonth(int key) {
    const int y = key / 12, m = key % 12 + 1;
    return EncodeDate(m == 12 ? y + 1 : y, m == 12 ? 1 : m + 1, 1) - EncodeDate(y, m, 1);
}

double Lookup(const MonthFigures& table, int key, const char* what, double date) {
    auto it = table.find(key);
    if (it == table.end())
        throw RequestRefused(std::string("No ") + what + " for " + MonthText(key) + ", which the day " + FormatDateDMY(date) +
                      " needs.");
    return it->second;
}

}  // namespace

MonthFigures ReadDividendYields(const std::filesystem::path& sources) {
    MonthFigures y = ReadPeriodTable(sources / EarlyDividendYieldFileName, "year,dividend_yield_percent", Period::Year, 1,
                                     0, 30);
    Overlay(y, ReadPeriodTable(sources / DividendYieldFileName,
                               "year,month,dividend_yield_percent,excess_return_percent", Period::Month, 2, 0, 30));
    return y;
}

MonthFigures ReadBillRates(const std::filesystem::path& sources) {
    MonthFigures r = ReadPeriodTable(sources / EarlyBillFileName, "year,tbill_percent", Period::Year, 1, 0, 30);
    const int quarterly = MonthKey(1957, 1);
    Overlay(r, ReadPeriodTable(sources / OneYearTreasuryFileName, "year,month,tcm1y_percent", Period::Month, 2, 0, 30),
            MonthKey(1953, 4), quarterly);
    Overlay(r,
            ReadPeriodTable(sources / QuarterlyRatesFileName, "year,quarter,tbill_percent,ffrate_percent,cpi",
                            Period::Quarter, 2, 0, 30),
            quarterly);
    return r;
}

MonthFigures ReadConsumerPrices(const std::filesystem::path& sources) {
    const MonthFigures monthly = ReadPeriodTable(sources / MonthlyCpiFileName, "year,month,cpi", Period::Month, 2, 1, 1e6);
    const MonthFigures yearly = ReadPeriodTable(sources / YearlyCpiFileName, "year,cpi_index", Period::Year, 1, 1, 1e6);
    const int firstMonthly = monthly.begin()->first;
    const int year = firstMonthly / 12;
    // The yearly index of the first monthly year against that year's monthly mean.
    double sum = 0;
    int count = 0;
    for (int m = MonthKey(year, 1); m <= MonthKey(year, 12); ++m)
        if (monthly.count(m)) sum += monthly.at(m), ++count;
    const auto sameYear = yearly.find(MonthKey(year, 1));
    MonthFigures cpi;
    if (sameYear != yearly.end() && count == 12) {
        const double scale = sum / count / sameYear->second;
        // A year's figure stands at its middle, between June and July: month m of year y lies
        // (m - 6.5) / 12 years from it.
        for (const auto& [key, value] : yearly) {
            if (key % 12 != 0) continue;
            const int y = key / 12;
            const auto next = yearly.find(MonthKey(y + 1, 1));
            if (next == yearly.end()) continue;
            for (int m = 7; m <= 18; ++m) {
                const int k = MonthKey(y, 1) + m - 1;
                if (k >= firstMonthly) break;
                const double w = (m - 6.5) / 12;
                cpi[k] = scale * std::pow(value, 1 - w) * std::pow(next->second, w);
            }
        }
    }
    Overlay(cpi, monthly);
    return cpi;
}

DayShares SharesOfDays(const std::vector<double>& dates, const MonthFigures* dividendYield, const MonthFigures* billRate,
                       const MonthFigures* consumerPrices, double before) {
    DayShares s;
    for (std::size_t i = 0; i < dates.size(); ++i) {
        const double days = i > 0 ? dates[i] - dates[i - 1] : before > 0 ? dates[0] - before : 1.0;
        const int month = MonthOf(dates[i]);
        s.days.push_back(days);
        s.dividend.push_back(dividendYield ? Lookup(*dividendYield, month, "dividend yield", dates[i]) / 100 * days / 365.25
                                           : 0.0);
        s.bill.push_back(billRate ? Lookup(*billRate, month, "bill rate", dates[i]) / 100 * days / 365.25 : 0.0);
        if (!consumerPrices) {
            s.prices.push_back(1.0);
        } else {
            const double now = Lookup(*consumerPrices, month, "consumer price index", dates[i]);
            const double before = Lookup(*consumerPrices, month - 1, "consumer price index", dates[i]);
            s.prices.push_back(std::pow(now / before, days / DaysOfMonth(month)));
        }
    }
    return s;
}

}  // namespace morv::cli
