// The replay of a plan through a price series: outcomes worked by hand, the day rule against the
// reference walk of a simulated path, the start days, the summary and the refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "jobs/Replay.h"
#include "market/BundledDays.h"
#include "market/VolGroups.h"
#include "model/Dates.h"
#include "model/ProfileState.h"
#include "model/RunControl.h"
#include "support/RecordingFrontEnd.h"
#include "support/ReferenceBackend.h"

namespace morv {
namespace {

struct Day {
    double voo, upro;
};

// A day whose Volat is (almost) 0: twelve of them put the next day in group 0.
constexpr Day Calm{1.0006825, 1.0};

TArrPriceData Series(const std::vector<Day>& days, double firstDate = 40000) {
    TArrPriceData s;
    s.resize(days.size());
    for (std::size_t i = 0; i < days.size(); ++i)
        s.set(i, {firstDate + static_cast<double>(i), days[i].voo, days[i].upro, VolatOf(days[i].voo), 0});
    return s;
}

std::vector<Day> CalmThen(const std::vector<Day>& walked, std::size_t calm = 12) {
    std::vector<Day> d(calm, Calm);
    d.insert(d.end(), walked.begin(), walked.end());
    return d;
}

// Days 13..15: a crash day, a rebound in which UPRO nearly vanishes, a good day.
const std::vector<Day> HandDays = CalmThen({{0.8, 0.4}, {1.1, 0.02}, {1.05, 1.15}});

ReplayPlan HandPlan() {
    ReplayPlan p;
    p.Capital = 1000;
    p.DailyExpense = 10;
    p.Days = 3;
    p.Shares.fill(0.9);  // any day taken into a wrong group shows
    p.Shares[0] = 0.5;    // day 13: the twelve calm days before it
    p.Shares[21] = 0.25;  // day 14: the crash day's Volat 0.2007 / 12 = 0.0167
    p.Shares[22] = 0.75;  // day 15: (0.2007 + 0.0993) / 12 = 0.025, above every bound
    return p;
}

TEST(Replay, EachPlanOfTheHandFixtureAsWorkedByHand) {
    const ReplayResult r = ReplayHistory(HandPlan(), Series(HandDays)).Value();
    ASSERT_EQ(r.Rows.size(), 1u);
    EXPECT_EQ(r.Rows[0].StartDay, 12u);
    EXPECT_EQ(r.Rows[0].StartDate, 40012);

    // Advice: 0.5 x 0.8 + 0.5 x 0.4 = 0.6 -> 590; 0.75 x 1.1 + 0.25 x 0.02 = 0.83 -> 479.7;
    // 0.25 x 1.05 + 0.75 x 1.15 = 1.125 -> 529.6625. Low 479.7 under the start's 1000.
    const ReplayOutcome& advice = r.Rows[0].Outcomes[0];
    EXPECT_FALSE(advice.RanOut());
    EXPECT_NEAR(advice.FinalWealth, 529.6625, 1e-9);
    EXPECT_NEAR(advice.WorstDrawdown, 0.5203, 1e-12);

    // All VOO: 790, 859, 891.95; the low 790 is the worst.
    const ReplayOutcome& voo = r.Rows[0].Outcomes[1];
    EXPECT_FALSE(voo.RanOut());
    EXPECT_NEAR(voo.FinalWealth, 891.95, 1e-9);
    EXPECT_NEAR(voo.WorstDrawdown, 0.21, 1e-12);

    // All UPRO: 390, then 0.02 x 390 - 10 = -2.2 on day 2 of the walk.
    const ReplayOutcome& upro = r.Rows[0].Outcomes[2];
    EXPECT_TRUE(upro.RanOut());
    EXPECT_EQ(upro.RanOutDay, 2);
    EXPECT_EQ(upro.RanOutDate, 40013);
    EXPECT_EQ(upro.FinalWealth, 0);
    EXPECT_EQ(upro.WorstDrawdown, 1);

    EXPECT_EQ(r.Summary.RanOut[0], 0);
    EXPECT_EQ(r.Summary.RanOut[1], 0);
    EXPECT_EQ(r.Summary.RanOut[2], 1);
}

// The walk must give bit for bit what the reference walk of a simulated path gives on the same
// days with the same groups: the same operations in the same order, the expense after the growth.
TEST(Replay, EveryPlanWalksAsTheReferenceWalkOfAPath) {
    // Ratios with many significant digits, where a reordered sum or product would round differently.
    std::vector<Day> walked;
    for (int i = 0; i < 40; ++i)
        walked.push_back({1.0 + 0.0137 * std::sin(i * 1.7) + 1e-7 / 3, 1.0 + 0.0411 * std::sin(i * 1.7) - 1e-6 / 7});
    const std::vector<Day> days = CalmThen(walked);
    ReplayPlan plan;
    plan.Capital = 6000.123;
    plan.DailyExpense = 0.95 / 3;
    plan.Days = 40;
    for (int g = 0; g < GroupCount; ++g) plan.Shares[g] = (g + 1) / 29.0;
    const ReplayResult r = ReplayHistory(plan, Series(days)).Value();
    ASSERT_EQ(r.Rows.size(), 1u);

    test::RecordingFrontEnd ui;
    RunControl run(ui);
    ProfileState profile("Profiles");
    profile.UserParams.IsBankruptcy = false;
    profile.GroupRatios = plan.Shares;
    std::vector<double> voo;
    for (const Day& d : days) voo.push_back(d.voo);
    const std::vector<int32_t> groups = GroupsOfDays(voo);
    std::vector<TPriceData> path(1);
    for (std::size_t i = 12; i < days.size(); ++i)
        path.push_back({40000.0 + i, days[i].voo, days[i].upro, VolatOf(days[i].voo), groups[i]});
    TRatioEntry allVoo, allUpro;
    allVoo.VOOPart = 1;
    allUpro.UPROPart = 1;
    uint32_t unused = 0;
    const TRatioEntry* fixed[] = {nullptr, &allVoo, &allUpro};
    for (int k = 0; k < ReplayKinds; ++k) {
        SCOPED_TRACE(ReplayKindName(static_cast<ReplayKind>(k)));
        const TParameter& params = profile.UserParams;
        const PathPlan walked{plan.Days, plan.Capital, plan.DailyExpense, params.IsBankruptcy, params.UPROBankr};
        SharesUnderTest shares = AllGroups(profile.GroupRatios);
        if (fixed[k] != nullptr) shares = {profile.GroupRatios, 0, fixed[k]->UPROPart, fixed[k]->VOOPart};
        const test::WalkOutcome w = test::CapitalWalk(run, walked, shares, true, path, unused);
        EXPECT_EQ(r.Rows[0].Outcomes[k].RanOutDay, w.BankruptDay);
        EXPECT_EQ(r.Rows[0].Outcomes[k].FinalWealth, w.Capital);
    }
}

struct StartCase {
    const char* name;
    std::size_t seriesDays;
    int32_t walkDays;
    std::vector<std::size_t> starts;
};

class ReplayStarts : public testing::TestWithParam<StartCase> {};

// A start needs its 12 days before and its whole walk inside the series.
TEST_P(ReplayStarts, EveryStartOneYearApartWhoseWalkFits) {
    const StartCase& c = GetParam();
    ReplayPlan plan;
    plan.Capital = 100;
    plan.Days = c.walkDays;
    const ReplayResult r = ReplayHistory(plan, Series(std::vector<Day>(c.seriesDays, Calm))).Value();
    std::vector<std::size_t> starts;
    for (const ReplayRow& row : r.Rows) starts.push_back(row.StartDay);
    EXPECT_EQ(starts, c.starts);
    EXPECT_EQ(r.SeriesDays, c.seriesDays);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReplayStarts,
    testing::Values(StartCase{"just_one", 15, 3, {12}}, StartCase{"second_one_day_short", 265, 3, {12}},
                    StartCase{"second_just_fits", 266, 3, {12, 263}},
                    StartCase{"three", 12 + 2 * 251 + 300, 300, {12, 263, 514}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Replay, SummaryCountsTheStartsThatRanOutAndTakesTheMedianWithThemAsZero) {
    // Two starts; only the second meets the day on which UPRO nearly vanishes.
    std::vector<Day> days(12 + 251 + 2, Calm);
    days[12 + 251 + 1] = {0.99, 0.001};
    ReplayPlan plan;
    plan.Capital = 100;
    plan.DailyExpense = 1;
    plan.Days = 2;
    const ReplayResult r = ReplayHistory(plan, Series(days)).Value();
    ASSERT_EQ(r.Rows.size(), 2u);
    ASSERT_FALSE(r.Rows[0].Outcomes[2].RanOut());
    ASSERT_TRUE(r.Rows[1].Outcomes[2].RanOut());
    EXPECT_EQ(r.Summary.RanOut[2], 1);
    EXPECT_EQ(r.Summary.RanOut[1], 0);
    // An even count: the mean of the middle two, the start that ran out counting 0.
    EXPECT_EQ(r.Summary.MedianFinalWealth[2], r.Rows[0].Outcomes[2].FinalWealth / 2);
    EXPECT_EQ(r.Summary.MedianFinalWealth[1],
              (r.Rows[0].Outcomes[1].FinalWealth + r.Rows[1].Outcomes[1].FinalWealth) / 2);
}

TEST(Replay, OnlyASeriesBeginningWithTheBundledDaysHasEstimatedDates) {
    const std::size_t n = 20;
    auto withDates = [&](double first) {
        TArrPriceData s = Series(std::vector<Day>(n, Calm), first);
        ReplayPlan plan;
        plan.Capital = 100;
        plan.Days = 3;
        return ReplayHistory(plan, s).Value().ApproximateDates;
    };
    EXPECT_TRUE(withDates(BundledFirstDate()));
    EXPECT_FALSE(withDates(BundledFirstDate() + 1));  // a user's own series of other days
    EXPECT_FALSE(withDates(EncodeDate(1990, 1, 3)));
}

struct RefusalCase {
    const char* name;
    int32_t days;
    double capital;
    std::size_t badDay;  // the day given the bad value below; 0: none
    double badDate, badRatio;
    const char* message;
};

class ReplayRefusals : public testing::TestWithParam<RefusalCase> {};

TEST_P(ReplayRefusals, APlanOrSeriesThatCannotBeWalkedIsRefusedNamingWhy) {
    const RefusalCase& c = GetParam();
    TArrPriceData s = Series(std::vector<Day>(20, Calm));
    if (c.badDay > 0) {
        if (c.badDate != 0) s.Date[c.badDay] = c.badDate;
        if (c.badRatio != 0) s.UPRORatio[c.badDay] = c.badRatio;
    }
    ReplayPlan plan;
    plan.Capital = c.capital;
    plan.Days = c.days;
    const Outcome<ReplayResult> r = ReplayHistory(plan, s);
    ASSERT_FALSE(r) << "not refused";
    EXPECT_NE(r.Refused().Message().find(c.message), std::string::npos) << r.Refused().Message();
}

const double NaN = std::numeric_limits<double>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Cases, ReplayRefusals,
    testing::Values(RefusalCase{"no_days", 0, 100, 0, 0, 0, "no business days"},
                    RefusalCase{"no_capital", 3, 0, 0, 0, 0, "stock capital above 0"},
                    RefusalCase{"too_short", 9, 100, 0, 0, 0, "holds 20 days; a replay of 9 business days needs at least 21"},
                    RefusalCase{"date_repeated", 3, 100, 5, 40004, 0, "(line 6) does not come after"},
                    RefusalCase{"date_going_back", 3, 100, 19, -1, 0, "(line 20) does not come after"},
                    RefusalCase{"negative_ratio", 3, 100, 7, 0, -0.5, "(line 8)"},
                    RefusalCase{"nan_ratio", 3, 100, 7, 0, NaN, "(line 8)"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace morv
