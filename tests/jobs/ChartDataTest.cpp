#include "jobs/ChartData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <string>
#include <vector>

#include "JobsSession.h"
#include "model/DayRiskFile.h"
#include "jobs/Cases.h"
#include "model/AtomicFile.h"
#include "model/Dates.h"
#include "model/Format.h"

namespace morv {
namespace {

using test::JobsSession;

// The charts' numbers from the parts that hold them: a profile 60 years old on JobsToday and a
// flat mortality table for that age.
class ChartDataTest : public ::testing::Test {
protected:
    ChartDataTest() {
        // The age follows from the birth date: 21915 days are 60 years of 365.25 days, so
        // JobsToday falls exactly on the start of age 60. The death weights in table 60 are all
        // 1.0 until a test replaces them.
        market.ProbDeathTables[60] = TArrayReal(40, 1.0);
        profile.UserParams.DateOfBirth = test::JobsToday - 21915;
    }
    // The dated lines of the archived table: the dates and percents the risk chart must show.
    static std::vector<DatedValue> ArchiveLines(const TArrayReal& table, double born) {
        std::vector<DatedValue> lines;
        for (const std::string& line : SplitLines(ArchivedTableText(table, born))) {
            // A line starts with a ten-character date, day first, and has its percent after the
            // equals sign.
            const std::size_t eq = line.find('=');
            lines.push_back({StrToDateDMY(line.substr(0, 10)), *ParseReal(line.substr(eq + 1))});
        }
        return lines;
    }
    // A finished run's outcome, taken on JobsToday by the profile's 60-year-old.
    void KeepEv(TArrayReal sorted, TArrayInt byDay, int32_t days, int32_t sims) {
        // The outcome is put straight into the results without a run, so a test picks the bankrupt
        // days itself. The wealths must already be in ascending order, because nothing here sorts
        // them.
        results.LastEv = TEvOutcome{std::move(sorted), std::move(byDay), days, sims, 1.0, 1.0,
                                    test::JobsToday, profile.UserParams.DateOfBirth, {}};
    }

    ProfileState profile{"Profiles"};
    MarketData market;
    CaseResults results;
};

// The chart of an EV run the case itself made.
class ChartDataOfRunTest : public ::testing::Test, protected JobsSession {};

TEST_F(ChartDataTest, RiskBudgetCarriesTheArchivedDates) {
    profile.UserParams.DateOfBirth = EncodeDate(1951, 6, 30);
    profile.TableDayRisk.clear();
    // The values fall by about 0.0073 percentage points from one day to the next, so no two are
    // equal and a point paired with the wrong day shows up.
    for (int i = 0; i < 600; ++i) profile.TableDayRisk.push_back(0.05 * (600 - i) / 600.0 + i * 1e-5);
    const RiskBudgetData data = RiskBudgetOf(profile);
    const std::vector<DatedValue> archive = ArchiveLines(profile.TableDayRisk, profile.UserParams.DateOfBirth);
    // The sizes must match before the loop, which uses one index for both lists.
    ASSERT_EQ(data.Points.size(), archive.size());
    for (std::size_t k = 0; k < archive.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(data.Points[k].Date, archive[k].Date);
        // The tolerance is in percentage points and leaves room for the rounding of the archived
        // text, yet it is far below the step between neighbouring days.
        EXPECT_NEAR(data.Points[k].Value, archive[k].Value, 5e-5);
        if (k > 0) {
            EXPECT_GE(data.Points[k].Date, data.Points[k - 1].Date);
        }
    }
}

TEST_F(ChartDataTest, TodayIsMarkedOnlyWhenTheTableReachesIt) {
    // The days next to the three filled ones stay 0, so reading the table one place off would give
    // 0 percent instead of the expected value.
    profile.TableDayRisk = TArrayReal(500, 0.0);
    profile.TableDayRisk[123] = 0.031;
    profile.TableDayRisk[0] = 0.002;
    profile.TableDayRisk[499] = 0.05;
    struct Case {
        int32_t daysLeft;
        bool marked;
        double percent;
    };
    // BusinessDaysLeft is the index into the table: 123 finds 0.031 and gives 3.1 percent. The
    // first and last entries, 0 and 499, still count, while 500 and -1 lie just outside and must
    // leave today unmarked.
    const Case cases[] = {{123, true, 3.1}, {0, true, 0.2}, {499, true, 5.0}, {500, false, 0}, {-1, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.daysLeft);
        profile.UserParams.BusinessDaysLeft = c.daysLeft;
        const RiskBudgetData data = RiskBudgetOf(profile);
        ASSERT_EQ(data.Today.has_value(), c.marked);
        // Without a mark there is no value to read, so the checks below must be skipped.
        if (!c.marked) continue;
        EXPECT_EQ(data.Today->Date, DateOfIndex(profile.UserParams.DateOfBirth, c.daysLeft));
        EXPECT_NEAR(data.Today->Value, c.percent, 1e-12);
    }
}

// The report's own lines are the reference for what the EV chart shows.
TEST_F(ChartDataOfRunTest, EvChartAgreesWithTheEvReport) {
    // Before the first run there is no outcome, and so no chart.
    EXPECT_FALSE(EvChartOf(s.Market, s.Results).has_value());
    s.Market.ProbDeathTables[60] = {1.0, 0.8, 0.6, 0.4};
    backend.evPaths = [](const SharesUnderTest&, int32_t, double, TArrayInt& b, TArrayReal& w) {
        // Every seventh path ends with nothing, which makes 143 of the 1000, and the bankruptcies
        // by day below add up to the same: 40 + 30 + 50 + 23 = 143. The other wealths come in
        // scattered order, so the percentiles are right only if the run sorts them.
        for (std::size_t k = 0; k < w.size(); ++k) w[k] = k % 7 == 0 ? 0.0 : 1000.0 + static_cast<double>((k * 7919) % 5003);
        b[3] = 40;
        b[251] = 30;
        b[252] = 50;
        b[600] = 23;
    };
    ASSERT_TRUE(CalculateEV(s, test::PlanAt(s, 700, 5000, 1), 1000));
    const std::optional<EvChartData> data = EvChartOf(s.Market, s.Results);
    ASSERT_TRUE(data.has_value());
    for (const PercentileValue& p : data->Percentiles) {
        const std::string head = std::to_string(p.Percent) + "th Percentile: " + FormatFixed(p.Value, 2) + " ";
        // Only the start of a log line is compared, as the report may add more after the value,
        // and exactly one line may match.
        EXPECT_EQ(std::count_if(ui.log.begin(), ui.log.end(), [&](const std::string& l) { return l.rfind(head, 0) == 0; }), 1)
            << head;
    }
    EXPECT_NE(std::find(ui.log.begin(), ui.log.end(), "EV:  Total: " + FormatFixed(data->EV, 2) + " "), ui.log.end());
    ASSERT_FALSE(data->Years.empty());
    // The last year is cut off at day 700, the end of the run, so its figures are those of the
    // whole run.
    const YearBankruptcy& last = data->Years.back();
    EXPECT_NE(std::find(ui.log.begin(), ui.log.end(),
                        "Day: 700, Bankruptcy: " + FormatFixed(last.Plain, 3) + ", with ProbDeath: " +
                            FormatFixed(last.Weighted, 3)),
              ui.log.end());
    int64_t paths = 0;
    for (const HistogramBin& b : data->Bins) paths += b.Count;
    EXPECT_EQ(paths, 1000);
    EXPECT_EQ(data->Sims, 1000);
    EXPECT_EQ(data->Capital, 5000);
}

// The window stays open across midnight and birthdays: the chart weighs the run's bankruptcies
// as the run did, whatever the clock says when the chart is drawn.
TEST_F(ChartDataOfRunTest, EvChartKeepsTheDeathWeightOfItsRun) {
    s.Market.ProbDeathTables[60] = {1.0, 0.5, 0.25, 0.125};
    // This table would give quite different weights, so a chart that picked its table by the age
    // on the day of drawing would fail after the birthday.
    s.Market.ProbDeathTables[61] = {0.1, 0.1, 0.1, 0.1};
    backend.evPaths = [](const SharesUnderTest&, int32_t, double, TArrayInt& b, TArrayReal& w) {
        std::fill(w.begin(), w.end(), 1.0);
        b[200] = 10;
        b[251] = 20;  // the last day of the first year, by a day's margin
        b[700] = 30;
    };
    ASSERT_TRUE(CalculateEV(s, test::PlanAt(s, 700, 5000, 1), 100));
    // Bankrupt are 10 + 20 + 30 = 60 of 100 paths. Days 200 and 251 weigh 1.0, and day 700 falls
    // in the third year and weighs 0.25, so the weighted figure is 30 + 7.5 = 37.5.
    const std::string report = "Day: 700, Bankruptcy: 60.000, with ProbDeath: 37.500";
    ASSERT_NE(std::find(ui.log.begin(), ui.log.end(), report), ui.log.end());
    struct Case {
        const char* name;
        double daysLater;
    };
    const Case cases[] = {{"next day", 1}, {"after the next birthday", 400}, {"past every table", 40 * 366}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the clock moves between the cases; the outcome stays that of the single run above.
        s.Run.NowSource = [&c] { return test::JobsToday + c.daysLater + 0.5; };
        const EvChartData data = *EvChartOf(s.Market, s.Results);
        EXPECT_TRUE(data.Weighted);
        ASSERT_FALSE(data.Years.empty());
        EXPECT_DOUBLE_EQ(data.Years.back().Plain, 60);
        EXPECT_DOUBLE_EQ(data.Years.back().Weighted, 37.5);
        EXPECT_DOUBLE_EQ(data.Years.front().Weighted, 30);
    }
}

TEST_F(ChartDataOfRunTest, StoppedEvKeepsNoOutcome) {
    // The stop is raised from inside the path run, so CalculateEV has already started when it must
    // give up and return false.
    backend.evPaths = [this](const SharesUnderTest&, int32_t, double, TArrayInt&, TArrayReal&) { s.Run.AppClosing = true; };
    EXPECT_FALSE(CalculateEV(s, test::PlanAt(s, 250, 10, 1), 1000));
    EXPECT_FALSE(s.Results.LastEv.has_value());
}

// Age 60 exactly today: business day i weighs table[i div 251.2], and a year ends on day 251, 502, ...
TEST_F(ChartDataTest, BankruptcyIsCountedPerYearFromToday) {
    struct Case {
        const char* name;
        TArrayReal table;
        bool weighted;
        std::vector<YearBankruptcy> years;
    };
    const Case cases[] = {
        {"weighted", {1.0, 0.5, 0.25}, true, {{1, 2, 2}, {2, 3, 2.5}, {3, 5, 3}}},
        {"no table for the age", {}, false, {{1, 2, 0}, {2, 3, 0}, {3, 5, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        market.ProbDeathTables[60] = c.table;
        // The index is the business day itself, so a run of 600 days needs 601 entries. Days 251
        // and 252 sit on either side of the first year's end.
        TArrayInt byDay(601, 0);
        byDay[10] = 1;
        byDay[251] = 1;
        byDay[252] = 1;
        byDay[600] = 2;
        KeepEv(TArrayReal(100, 1.0), byDay, 600, 100);
        const EvChartData data = *EvChartOf(market, results);
        EXPECT_EQ(data.Weighted, c.weighted);
        ASSERT_EQ(data.Years.size(), c.years.size());
        for (std::size_t k = 0; k < c.years.size(); ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(data.Years[k].Year, c.years[k].Year);
            EXPECT_DOUBLE_EQ(data.Years[k].Plain, c.years[k].Plain);
            EXPECT_DOUBLE_EQ(data.Years[k].Weighted, c.years[k].Weighted);
        }
    }
}

TEST_F(ChartDataTest, WealthBinsCoverEveryPath) {
    struct Case {
        const char* name;
        TArrayReal sorted;
        std::size_t bins;
        double low, high;
        int64_t lastCount;
    };
    TArrayReal spread(100);
    std::iota(spread.begin(), spread.end(), 0.0);  // 0..99: the 99th percentile is 98
    TArrayReal outlier = spread;
    // If the bins reached up to the largest wealth, this one path would squeeze the other 99 into
    // the first bin.
    outlier.back() = 1e9;
    const Case cases[] = {
        {"even spread", spread, 7, 0, 98, 16},  // the bin from 84 up holds 84..99
        {"a far outlier goes into the last bin", outlier, 7, 0, 98, 16},
        {"all equal", TArrayReal(50, 7.0), 1, 7, 7, 50},
        {"one path", {3.0}, 1, 3, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeepEv(c.sorted, TArrayInt(2, 0), 1, static_cast<int32_t>(c.sorted.size()));
        // Seven bins are asked for, each (98 - 0) / 7 = 14 wide for the spread. When all wealths
        // are equal there is no width to divide, and a single bin holds them.
        const EvChartData data = *EvChartOf(market, results, 7);
        ASSERT_EQ(data.Bins.size(), c.bins);
        EXPECT_EQ(data.Bins.front().Low, c.low);
        EXPECT_EQ(data.Bins.back().High, c.high);
        EXPECT_EQ(data.Bins.back().Count, c.lastCount);
        int64_t total = 0;
        for (const HistogramBin& b : data.Bins) total += b.Count;
        EXPECT_EQ(total, static_cast<int64_t>(c.sorted.size()));
    }
}

TEST_F(ChartDataTest, GroupSharesWithTodaysGroup) {
    // The shares differ from group to group, from 100 percent for the first downwards, so a
    // swapped index cannot pass.
    for (int g = 0; g < GroupCount; ++g) profile.SavedGroupRatios[g] = (GroupCount - g) / 23.0;
    profile.GroupRatios.fill(0.5);  // a search in progress must not show
    struct Case {
        std::vector<int32_t> groups;  // of the history's days, oldest first
        int32_t today;
    };
    // Today's group is that of the newest day. It is -1 for an empty history, for a history of one
    // day even though its group 5 exists, and for group 23, one past the last index.
    const Case cases[] = {{{0, 4, 11}, 11}, {{3, 0}, 0}, {{3, 22}, 22}, {{5}, -1}, {{}, -1}, {{1, 23}, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.groups.size());
        market.SnP500Data.clear();
        for (int32_t g : c.groups) market.SnP500Data.push_back({0, 0, 0, 0, 0, g, 0});
        const GroupSharesData data = GroupSharesOf(market, profile);
        EXPECT_EQ(data.TodayGroup, c.today);
        for (int g = 0; g < GroupCount; ++g) EXPECT_DOUBLE_EQ(data.Percent[g], profile.SavedGroupRatios[g] * 100);
    }
}

TEST_F(ChartDataTest, HistoryIsSplitByGroupInDateOrder) {
    // Group 5 has two days with others between them, and many groups have none and must come back
    // empty.
    const std::vector<std::pair<double, int32_t>> days = {{100, 0}, {101, 5}, {102, 0}, {103, 22}, {104, -1}, {105, 5}};
    market.SnP500Data.clear();
    // The close is ten times the date, so a value can be traced back to its day.
    for (const auto& [date, g] : days) market.SnP500Data.push_back({date, date * 10, 0, 0, 0, g, 0});
    const HistoryByGroup byGroup = HistoryByGroupOf(market.SnP500Data);
    std::size_t listed = 0;
    for (int g = 0; g < GroupCount; ++g) {
        std::vector<double> expected;
        for (const auto& [date, group] : days)
            if (group == g) expected.push_back(date);
        ASSERT_EQ(byGroup[g].size(), expected.size()) << g;
        for (std::size_t k = 0; k < expected.size(); ++k) {
            EXPECT_EQ(byGroup[g][k].Date, expected[k]);
            EXPECT_EQ(byGroup[g][k].Value, expected[k] * 10);
        }
        listed += byGroup[g].size();
    }
    EXPECT_EQ(listed, days.size() - 1);  // the day without a group is left out
}

}  // namespace
}  // namespace morv
