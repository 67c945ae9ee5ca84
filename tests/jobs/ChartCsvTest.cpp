// The CSV texts of the charts on small hand-made data: headers, the row of today, the blocks of
// the EV, and the history merged back into date order.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "jobs/ChartCsv.h"

namespace morv {
namespace {

// A date is a whole day count, and the cases below also use 0 in a date field to mean that nothing
// happened, which the CSV shows as an empty cell.
constexpr double Dec21 = 46377, Dec22 = 46378;  // 21 and 22 December 2026
constexpr double Jan2 = 36893, Jan3 = 36894, Jan4 = 36895;  // 2, 3 and 4 January 2001

// The parts agree with each other: the bins hold 1 + 3 = 4 paths, the same as Sims, and one
// bankrupt path of 4 is the 25 percent in Years. The flag changes nothing else, so with weighted
// false the values 20.5 and 21 are still there, and the writer has to drop their column because of
// the flag alone.
EvChartData SmallEv(bool weighted) {
    EvChartData ev;
    ev.EV = 1250.5;
    ev.Capital = 1000;
    ev.Sims = 4;
    ev.Days = 300;
    ev.Bins = {{0, 500, 1}, {500, 2000.25, 3}};
    ev.Percentiles = {{{10, 0}, {25, 0}, {50, 900}, {75, 1500}, {90, 2000.25}}};
    ev.Years = {{1, 25, 20.5}, {2, 25, 21}};
    ev.Weighted = weighted;
    return ev;
}

// The text is made by a callable, so the writer runs inside the test body and not while the cases
// are being registered.
struct CsvCase {
    const char* name;
    std::function<std::string()> write;
    std::string expected;
};

class ChartCsvTest : public ::testing::TestWithParam<CsvCase> {};

// The comparison is exact, so a change to a line ending, a header, the column order or the way a
// number is printed fails here.
TEST_P(ChartCsvTest, WritesTheChartsNumbers) { EXPECT_EQ(GetParam().write(), GetParam().expected); }

// The name of a case becomes part of its test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Charts, ChartCsvTest,
    ::testing::Values(
        CsvCase{"risk_budget_marks_today",
                [] { return RiskBudgetCsv({{{Dec21, 5.5}, {Dec22, 5.25}}, DatedValue{Dec22, 5.25}}); },
                "Date,Risk budget percent,Today\r\n2026-12-21,5.5,\r\n2026-12-22,5.25,yes\r\n"},
        CsvCase{"risk_budget_without_today", [] { return RiskBudgetCsv({{{Dec21, 0.125}}, std::nullopt}); },
                "Date,Risk budget percent,Today\r\n2026-12-21,0.125,\r\n"},
        CsvCase{"ev_weighted", [] { return EvCsv(SmallEv(true)); },
                "EV,Capital,Simulations,Business days\r\n1250.5,1000,4,300\r\n"
                "\r\nFinal wealth from,Final wealth to,Paths\r\n0,500,1\r\n500,2000.25,3\r\n"
                "\r\nPercentile,Final wealth\r\n10,0\r\n25,0\r\n50,900\r\n75,1500\r\n90,2000.25\r\n"
                "\r\nYear,Bankruptcy percent,Bankruptcy with ProbDeath percent\r\n1,25,20.5\r\n2,25,21\r\n"},
        CsvCase{"ev_without_mortality_has_no_weighted_column",
                [] {
                    // The cut starts at the line break that forms the blank line before the last
                    // block, so the expected text starts with a line break too.
                    const std::string csv = EvCsv(SmallEv(false));
                    return csv.substr(csv.find("\r\nYear"));
                },
                "\r\nYear,Bankruptcy percent\r\n1,25\r\n2,25\r\n"},
        CsvCase{"wealth_bands_after_their_sample",
                [] {
                    EvChartData ev = SmallEv(true);
                    // The bands come from 2 of the 4 paths, and both counts are written ahead of
                    // the table. The second year closes on day 300, the last day of the run.
                    ev.Bands.Paths = 2;
                    ev.Bands.Sims = 4;
                    ev.Bands.Years = {{1, 251, {0, 10, 20.5, 30, 40}}, {2, 300, {0, 0, 15, 35, 60}}};
                    return WealthBandsCsv(ev);
                },
                "Paths,Simulations\r\n2,4\r\n\r\nYear,Day,10th percentile,25th percentile,50th percentile,"
                "75th percentile,90th percentile\r\n1,251,0,10,20.5,30,40\r\n2,300,0,0,15,35,60\r\n"},
        CsvCase{"shares_mark_todays_group",
                [] {
                    GroupSharesData d;
                    // Groups count from 0 in the data and from 1 in the CSV: index 22 is written
                    // as row 23, and TodayGroup 1 marks row 2.
                    for (int g = 0; g < GroupCount; ++g) d.Percent[static_cast<std::size_t>(g)] = g < 2 ? 100 : 0;
                    d.Percent[22] = 12.5;
                    d.TodayGroup = 1;
                    // The first "3,0," is the start of row 3, since row 13 comes later, so the
                    // first piece keeps the header and rows 1 and 2.
                    const std::string csv = GroupSharesCsv(d);
                    // The head and the last group.
                    return csv.substr(0, csv.find("3,0,")) + csv.substr(csv.find("23,"));
                },
                "Group,UPRO percent,Today\r\n1,100,\r\n2,100,yes\r\n23,12.5,\r\n"},
        CsvCase{"replay_rows_and_summary",
                [] {
                    ReplayResult r;
                    r.Plan = {1000, 2.5, 300, {}};
                    r.SeriesDays = 600;
                    r.ApproximateDates = true;
                    // The second value of a row, 0 or 251, goes into no column; the same holds for
                    // the 40 in the last outcome below.
                    ReplayRow lasted{Jan2, 0, {}}, ranOut{Jan3, 251, {}};
                    // Drawdowns are fractions here and percents in the CSV, so 0.125 becomes 12.5.
                    lasted.Outcomes = {{{1500.25, 0, 0, 0.125}, {1200, 0, 0, 0.1}, {2500, 0, 0, 0.5}}};
                    ranOut.Outcomes = {{{900, 0, 0, 0.25}, {800.5, 0, 0, 0.2}, {0, 40, Jan4, 1}}};
                    r.Rows = {lasted, ranOut};
                    r.Summary.RanOut = {0, 0, 1};
                    // The medians fit the two rows: for the advice (1500.25 + 900) / 2 = 1200.125.
                    r.Summary.MedianFinalWealth = {1200.125, 1000.25, 1250};
                    return ReplayCsv(r);
                },
                "Business days,Stock capital,Daily expenses,Days of history,Approximate dates\r\n300,1000,2.5,600,yes\r\n"
                "\r\nStart,Advice final wealth,Advice ran out,Advice worst drawdown percent,"
                "0 % UPRO final wealth,0 % UPRO ran out,0 % UPRO worst drawdown percent,"
                "100 % UPRO final wealth,100 % UPRO ran out,100 % UPRO worst drawdown percent\r\n"
                "2001-01-02,1500.25,,12.5,1200,,10,2500,,50\r\n"
                "2001-01-03,900,,25,800.5,,20,0,2001-01-04,100\r\n"
                "\r\nPlan,Starts that ran out,Starts,Median final wealth\r\n"
                "Advice,0,2,1200.125\r\n0 % UPRO,0,2,1000.25\r\n100 % UPRO,1,2,1250\r\n"},
        CsvCase{"crises_one_row_a_fall_and_plan",
                [] {
                    CrisesResult r;
                    CrisisRow row;
                    row.Fall = {10, 20, Jan2, Jan3, 0.375, 0};
                    // The missing wealth after 3 years must give an empty cell, while the 0.0 of
                    // the third plan must be written as 0. Mixing the two up would show a ruined
                    // plan as one without data.
                    row.Outcomes[0] = {0.5, Jan3, {900.5, std::nullopt}, 700, 0, Jan4};
                    row.Outcomes[1] = {0, 0, {1000, 1000}, 1000, 0, Jan4};
                    row.Outcomes[2] = {1, Jan4, {0.0, 0.0}, 0, Jan4, Jan4};
                    r.Rows = {row};
                    return CrisesCsv(r);
                },
                "Peak,Trough,Fall percent,Plan,Worst drawdown percent,Worst drawdown date,Wealth after 1 year,"
                "Wealth after 3 years,Final wealth,Ran out\r\n"
                "2001-01-02,2001-01-03,37.5,Advice,50,2001-01-03,900.5,,700,\r\n"
                "2001-01-02,2001-01-03,37.5,0 % UPRO,0,,1000,1000,1000,\r\n"
                "2001-01-02,2001-01-03,37.5,100 % UPRO,100,2001-01-04,0,0,0,2001-01-04\r\n"},
        CsvCase{"history_in_date_order",
                [] {
                    HistoryByGroup h;
                    // The dates of the two groups interleave, so writing one group after the other
                    // would put 3 January out of place.
                    h[4] = {{Jan2, 1320.28}, {Jan4, 1347.56}};
                    h[0] = {{Jan3, 1283.27}};
                    return HistoryCsv(h);
                },
                "Date,Close,Group\r\n2001-01-02,1320.28,5\r\n2001-01-03,1283.27,1\r\n2001-01-04,1347.56,5\r\n"}),
    [](const ::testing::TestParamInfo<CsvCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace morv
