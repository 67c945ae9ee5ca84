// The plan an EV run keeps and the recorded capitals held against it.
#include "jobs/PlanStatus.h"

#include <gtest/gtest.h>

#include <vector>

#include "jobs/WealthPlanOfRun.h"
#include "model/Dates.h"
#include "model/Params.h"

namespace morv {
namespace {

const double Born = EncodeDate(1960, 6, 15);
const double PlanDate = EncodeDate(2026, 12, 1);

// A plan of 1000 whose k-th percentile holds `low + k * step` at year 1 and twice that at year 2.
WealthPlan TwoYearPlan(double low = 500, double step = 10) {
    WealthPlan p;
    p.Date = PlanDate;
    p.Capital = 1000;
    p.Paths = p.Sims = 100;
    for (int year = 1; year <= 2; ++year) {
        WealthPlanYear y;
        y.Day = year == 1 ? 251 : 502;
        y.RunOutPercent = year * 4;
        for (int k = 1; k <= PlanPercentiles; ++k) y.Wealth[static_cast<std::size_t>(k - 1)] = year * (low + k * step);
        p.Years.push_back(y);
    }
    return p;
}

// A date whose business day from the plan's day is `day`, by the birth date's calendar.
double DateOfPlanDay(const WealthPlan& plan, int32_t day) {
    for (double d = plan.Date + 1;; ++d)
        if (PlanBusinessDay(plan, Born, d) >= day) return d;
}

TEST(PlanOnDay, CapitalOnTheDayYearEndsOnTheirsAndLinesBetween) {
    const WealthPlan plan = TwoYearPlan();
    struct Case {
        int32_t day;
        double p1, p99, runOut;
    };
    const Case cases[] = {
        {0, 1000, 1000, 0},
        {251, 510, 1490, 4},
        {502, 1020, 2980, 8},
        // Half way to the first year-end: half way from the capital; then half way between the two.
        {125, 1000 + (510.0 - 1000) * 125 / 251, 1000 + (1490.0 - 1000) * 125 / 251, 4.0 * 125 / 251},
        {376, 510 + 510.0 * 125 / 251, 1490 + 1490.0 * 125 / 251, 4 + 4.0 * 125 / 251},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.day);
        const PlanDay on = PlanOnDay(plan, c.day);
        EXPECT_DOUBLE_EQ(on.Wealth.front(), c.p1);
        EXPECT_DOUBLE_EQ(on.Wealth.back(), c.p99);
        EXPECT_DOUBLE_EQ(on.RunOutPercent, c.runOut);
    }
}

TEST(PercentileOf, CountsThePercentilesAtOrBelowTheCapital) {
    const PlanDay on = PlanOnDay(TwoYearPlan(), 251);  // 510, 520, ..., 1490
    struct Case {
        double capital;
        int percentile;
    };
    for (const Case& c : {Case{0, 0}, Case{509.99, 0}, Case{510, 1}, Case{1000, 50}, Case{1005, 50}, Case{1010, 51},
                          Case{1490, 99}, Case{1e9, 99}}) {
        SCOPED_TRACE(c.capital);
        EXPECT_EQ(PercentileOf(on, c.capital), c.percentile);
    }
}

TEST(PlanStatusOf, RecordsAfterThePlanOnTheirBusinessDay) {
    const WealthPlan plan = TwoYearPlan();
    const double yearEnd = DateOfPlanDay(plan, 251);
    ASSERT_EQ(PlanBusinessDay(plan, Born, yearEnd), 251);
    const std::vector<CapitalRecord> records{
        {PlanDate - 3, 5000},                      // before the plan: not held against it
        {PlanDate, 1000},                         // the plan's own day
        {yearEnd - 1, 100},                       // below every band
        {yearEnd, 1000},                          // the median
        {DateOfPlanDay(plan, 503), 2000},         // after the plan's last day
    };
    const PlanStatus s = PlanStatusOf(plan, records, Born);
    ASSERT_EQ(s.Rows.size(), 2u);
    EXPECT_EQ(s.Rows[0].Percentile, 0);
    EXPECT_EQ(s.Rows[0].Day, PlanBusinessDay(plan, Born, yearEnd - 1));
    EXPECT_EQ(s.Rows[1].Day, 251);
    EXPECT_EQ(s.Rows[1].Percentile, 50);
    EXPECT_DOUBLE_EQ(s.Rows[1].RunOutPercent, 4);
    EXPECT_DOUBLE_EQ(s.Rows[1].Bands[0], 600);   // 10th
    EXPECT_DOUBLE_EQ(s.Rows[1].Bands[2], 1000);  // median
    EXPECT_DOUBLE_EQ(s.Rows[1].Bands[4], 1400);  // 90th
    ASSERT_EQ(s.PastPlanEnd.size(), 1u);
    // The newest capital lies past the plan: the last line says so rather than speak of an older one.
    EXPECT_EQ(NewestRow(s), nullptr);
    EXPECT_EQ(PlanStatusLines(s).back(), "The capital of " + FormatDateDMY(DateOfPlanDay(plan, 503)) +
                                             " lies after the last day of the plan of 01.12.2026: a \"Calculate EV\" "
                                             "of today keeps a plan to hold it against.");
    const PlanStatus within = PlanStatusOf(plan, {records.begin(), records.end() - 1}, Born);
    ASSERT_EQ(NewestRow(within), &within.Rows.back());
    EXPECT_EQ(PlanStatusLines(within).back(), "The capital of " + FormatDateDMY(yearEnd) +
                                                  " is at the 50th percentile of the plan of 01.12.2026; 4 % of its "
                                                  "paths had run out by now.");
}

TEST(Ordinal, EnglishSuffixes) {
    const std::vector<std::pair<int, std::string>> cases{{0, "0th"},   {1, "1st"},   {2, "2nd"},   {3, "3rd"},
                                                          {4, "4th"},   {11, "11th"}, {12, "12th"}, {13, "13th"},
                                                          {21, "21st"}, {22, "22nd"}, {34, "34th"}, {99, "99th"}};
    for (const auto& [n, text] : cases) EXPECT_EQ(Ordinal(n), text);
}

// 200 paths over 600 days, path p holding p + 1 at every year-end and 10 * (p + 1) at the end;
// 4 ran out on day 100 and 6 on day 400.
TEST(WealthPlanOfRun, PercentilesOfEachYearAndTheShareRunOutByThen) {
    const int32_t days = 600, sims = 200;
    YearWealth years;
    years.Ends = {251, 502};
    for (int p = 0; p < sims; ++p)
        for (std::size_t e = 0; e < years.Ends.size(); ++e) years.Wealth.push_back(static_cast<float>(p + 1));
    EvTallies paths;
    paths.BankruptByDay.assign(days + 1, 0);
    paths.BankruptByDay[100] = 4;
    paths.BankruptByDay[400] = 6;
    // Not in order: the plan sorts each year's wealth itself.
    for (int p = sims; p-- > 0;) paths.FinalWealth.push_back(10.0 * (p + 1));
    const WealthPlan plan = WealthPlanOfRun(years, paths, days, sims, PlanDate + 0.75, 1234);
    EXPECT_EQ(plan.Date, PlanDate);
    EXPECT_EQ(plan.Paths, sims);
    ASSERT_EQ(plan.Years.size(), 3u);
    EXPECT_EQ(plan.Years[0].Day, 251);
    EXPECT_EQ(plan.Years[2].Day, days);
    EXPECT_DOUBLE_EQ(plan.Years[0].RunOutPercent, 2);
    EXPECT_DOUBLE_EQ(plan.Years[1].RunOutPercent, 5);
    EXPECT_DOUBLE_EQ(plan.Years[2].RunOutPercent, 5);
    // The EV report's rank: the k-th percentile of 200 is the entry of rank 2k.
    EXPECT_DOUBLE_EQ(plan.Years[0].Wealth[0], 2);
    EXPECT_DOUBLE_EQ(plan.Years[1].Wealth[49], 100);
    EXPECT_DOUBLE_EQ(plan.Years[2].Wealth[89], 1800);
    EXPECT_DOUBLE_EQ(plan.Years[2].Wealth[98], 1980);
}

TEST(WealthPlanOfRun, AStoppedRunKeepsNoYears) {
    YearWealth years;
    years.Ends = {251};
    EvTallies paths;  // nothing recorded
    EXPECT_TRUE(WealthPlanOfRun(years, paths, 300, 10, PlanDate, 1000).Years.empty());
}

}  // namespace
}  // namespace morv
