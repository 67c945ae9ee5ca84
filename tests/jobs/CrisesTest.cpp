// The crises: the falls found in small series with known falls, and the walks from their peaks
// against the replay's walk, the dates one and three years on, a run out and a series that ends.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "jobs/Crises.h"
#include "market/VolGroups.h"
#include "model/Dates.h"

namespace morv {
namespace {

// Day i dated firstDate + i (calendar days), VOO and UPRO ratios as given.
TArrPriceData Series(const std::vector<double>& voo, const std::vector<double>& upro = {}, double firstDate = 40000) {
    TArrPriceData s;
    s.resize(voo.size());
    for (std::size_t i = 0; i < voo.size(); ++i)
        s.set(i, {firstDate + static_cast<double>(i), voo[i], upro.empty() ? voo[i] : upro[i], VolatOf(voo[i]), 0});
    return s;
}

// Ratios that walk the index through the given closes (the first close is the level of day 0).
std::vector<double> RatiosOf(const std::vector<double>& closes) {
    std::vector<double> r{1.0};
    for (std::size_t i = 1; i < closes.size(); ++i) r.push_back(closes[i] / closes[i - 1]);
    return r;
}

struct FallCase {
    const char* name;
    std::vector<double> closes;
    // Each fall as peak day, trough day, recovery day (0: none).
    std::vector<std::array<std::size_t, 3>> falls;
};

class Falls : public testing::TestWithParam<FallCase> {};

TEST_P(Falls, EveryFallDeeperThanThirtyPercentFromItsPeakToItsTrough) {
    const FallCase& c = GetParam();
    const TArrPriceData s = Series(RatiosOf(c.closes));
    const std::vector<IndexFall> found = FindFalls(s);
    ASSERT_EQ(found.size(), c.falls.size());
    for (std::size_t n = 0; n < found.size(); ++n) {
        SCOPED_TRACE(n);
        const auto [peak, trough, recovery] = c.falls[n];
        EXPECT_EQ(found[n].PeakDay, peak);
        EXPECT_EQ(found[n].TroughDay, trough);
        EXPECT_EQ(found[n].PeakDate, 40000.0 + static_cast<double>(peak));
        EXPECT_EQ(found[n].TroughDate, 40000.0 + static_cast<double>(trough));
        EXPECT_EQ(found[n].RecoveryDate, recovery > 0 ? 40000.0 + static_cast<double>(recovery) : 0.0);
        EXPECT_NEAR(found[n].Depth, 1 - c.closes[trough] / c.closes[peak], 1e-12);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Falls,
    testing::Values(
        FallCase{"none_in_a_rise", {100, 101, 102, 103}, {}},
        FallCase{"one_recovered", {100, 120, 90, 70, 80, 121, 125}, {{1, 3, 5}}},
        // Exactly 30 % is no fall of more than 30 %; 30.1 % is.
        FallCase{"just_thirty_percent", {100, 70, 100}, {}},
        FallCase{"just_over_thirty_percent", {100, 69.9, 100}, {{0, 1, 2}}},
        // A rebound short of the peak is part of the same fall, whose trough is the lowest close.
        FallCase{"rebound_short_of_the_peak", {100, 80, 99, 75, 60, 90, 100}, {{0, 4, 6}}},
        // Back exactly at the peak ends a fall; the next one starts from that day.
        FallCase{"two_falls", {50, 100, 60, 100, 110, 50, 55}, {{1, 2, 3}, {4, 5, 0}}},
        FallCase{"not_back_when_the_series_ends", {100, 110, 70, 75}, {{1, 2, 0}}},
        // A fall of 25 % between two deep ones is no crisis.
        FallCase{"shallow_between_deep", {100, 50, 101, 76, 102, 40, 103}, {{0, 1, 2}, {4, 5, 6}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Calm days: twelve of them put the next day in group 0.
constexpr double Calm = 1.0006825;

ReplayPlan Plan(int32_t days, double expense = 0) {
    ReplayPlan p;
    p.Capital = 1000;
    p.DailyExpense = expense;
    p.Days = days;
    p.Shares.fill(0.5);
    return p;
}

// A walk from a peak must be the replay's walk from the day after it, to the last bit.
TEST(Crises, TheWalkFromAPeakIsTheReplaysWalkFromTheDayAfterIt) {
    std::vector<double> voo(11, Calm), upro(11, Calm);
    voo.push_back(1.05), upro.push_back(1.15);  // day 11: the peak
    for (int i = 0; i < 30; ++i) {
        voo.push_back(i < 10 ? 0.96 : 1.0 + 0.013 * std::sin(i * 1.3));
        upro.push_back(i < 10 ? 0.88 : 1.0 + 0.039 * std::sin(i * 1.3));
    }
    const TArrPriceData s = Series(voo, upro);
    const ReplayPlan plan = Plan(30, 3.7);
    const CrisesResult c = ReplayCrises(plan, s).Value();
    ASSERT_EQ(c.Rows.size(), 1u);
    EXPECT_EQ(c.Rows[0].Fall.PeakDay, 11u);
    EXPECT_EQ(c.Rows[0].FirstDay, 12u);
    EXPECT_EQ(c.Rows[0].DaysWalked, 30);
    const ReplayResult r = ReplayHistory(plan, s).Value();
    ASSERT_EQ(r.Rows.size(), 1u);
    ASSERT_EQ(r.Rows[0].StartDay, 12u);
    for (int k = 0; k < ReplayKinds; ++k) {
        SCOPED_TRACE(ReplayKindName(static_cast<ReplayKind>(k)));
        const CrisisOutcome& crisis = c.Rows[0].Outcomes[k];
        const ReplayOutcome& replay = r.Rows[0].Outcomes[k];
        EXPECT_EQ(crisis.FinalWealth, replay.FinalWealth);
        EXPECT_EQ(crisis.WorstDrawdown, replay.WorstDrawdown);
        EXPECT_EQ(crisis.RanOut(), replay.RanOut());
        EXPECT_FALSE(c.Rows[0].SeriesEnded(plan));
    }
}

// A peak, then a fall of 50 % over 100 days, then flat days; UPRO loses everything in the fall.
struct LongCrisis {
    std::vector<double> voo, upro;
    static constexpr std::size_t Peak = 20;
    LongCrisis(std::size_t days) : voo(Peak + 1, Calm), upro(Peak + 1, Calm) {
        for (std::size_t d = 0; voo.size() < days; ++d) {
            voo.push_back(d < 100 ? std::pow(0.5, 0.01) : 1.0);
            upro.push_back(d < 100 ? 0.9 : 1.0);
        }
    }
};

TEST(Crises, TheWealthOneAndThreeYearsAfterThePeakIsThatOfTheLastDayUpToTheSameDate) {
    const LongCrisis days(1400);
    const TArrPriceData s = Series(days.voo, days.upro);
    const CrisesResult c = ReplayCrises(Plan(1300), s).Value();
    ASSERT_EQ(c.Rows.size(), 1u);
    const CrisisRow& row = c.Rows[0];
    EXPECT_EQ(row.Fall.PeakDay, LongCrisis::Peak);
    EXPECT_NEAR(row.Fall.Depth, 0.5, 1e-9);
    const CrisisOutcome& voo = row.Outcomes[static_cast<std::size_t>(ReplayKind::AllVoo)];
    // Half gone by day 100 of the walk and flat after: 500 one and three years on and at the end.
    ASSERT_TRUE(voo.WealthLater[0] && voo.WealthLater[1]);
    EXPECT_NEAR(*voo.WealthLater[0], 500, 1e-6);
    EXPECT_NEAR(*voo.WealthLater[1], 500, 1e-6);
    EXPECT_NEAR(voo.FinalWealth, 500, 1e-6);
    EXPECT_NEAR(voo.WorstDrawdown, 0.5, 1e-9);
    EXPECT_EQ(voo.WorstDrawdownDate, 40000.0 + LongCrisis::Peak + 100);
    EXPECT_EQ(voo.EndDate, 40000.0 + LongCrisis::Peak + 1300);
    // UPRO at 0.9 a day for 100 days without expenses keeps a little; the advice half of both.
    const CrisisOutcome& upro = row.Outcomes[static_cast<std::size_t>(ReplayKind::AllUpro)];
    EXPECT_NEAR(*upro.WealthLater[0], 1000 * std::pow(0.9, 100), 1e-9);
    EXPECT_FALSE(upro.RanOut());
}

TEST(Crises, TheWealthOfADateOnTheWayIsTakenOnItsDayNotAYearOfPriceDaysLater) {
    // Ten days of a fall from the peak, then a rise of 0.1 % a day: the wealth one year on is
    // that of the day dated one year after the peak (365 calendar days here), not of 251 days.
    LongCrisis days(1200);
    for (std::size_t i = LongCrisis::Peak + 101; i < days.voo.size(); ++i) days.voo[i] = 1.001;
    const TArrPriceData s = Series(days.voo, days.upro);
    const CrisesResult c = ReplayCrises(Plan(1100), s).Value();
    ASSERT_EQ(c.Rows.size(), 1u);
    const CrisisOutcome& voo = c.Rows[0].Outcomes[static_cast<std::size_t>(ReplayKind::AllVoo)];
    const double peakDate = 40000.0 + LongCrisis::Peak;
    int y = 0, m = 0, d = 0;
    DecodeDate(peakDate, y, m, d);
    for (std::size_t k = 0; k < 2; ++k) {
        const double later = EncodeDate(y + CrisisYearsLater[k], m, d);
        const double risingDays = later - peakDate - 100;
        ASSERT_TRUE(voo.WealthLater[k]);
        EXPECT_NEAR(*voo.WealthLater[k], 500 * std::pow(1.001, risingDays), 1e-6) << k;
    }
}

struct EndCase {
    const char* name;
    std::size_t seriesDays;
    int32_t planDays;
    bool oneYear, threeYears, seriesEnded;
};

class CrisisEnds : public testing::TestWithParam<EndCase> {};

// A walk that ends before a date knows no wealth of it; one that ran out before it had 0.
TEST_P(CrisisEnds, ADateAfterTheWalkHasNoWealthAndAWalkThatRanOutHasNone) {
    const EndCase& c = GetParam();
    const TArrPriceData s = Series(LongCrisis(c.seriesDays).voo, LongCrisis(c.seriesDays).upro);
    const ReplayPlan plan = Plan(c.planDays, 0.1);
    const CrisesResult r = ReplayCrises(plan, s).Value();
    ASSERT_EQ(r.Rows.size(), 1u);
    const CrisisRow& row = r.Rows[0];
    EXPECT_EQ(row.SeriesEnded(plan), c.seriesEnded);
    EXPECT_EQ(row.LastDate, 40000.0 + static_cast<double>(LongCrisis::Peak) + row.DaysWalked);
    const CrisisOutcome& voo = row.Outcomes[static_cast<std::size_t>(ReplayKind::AllVoo)];
    EXPECT_EQ(voo.WealthLater[0].has_value(), c.oneYear);
    EXPECT_EQ(voo.WealthLater[1].has_value(), c.threeYears);
    EXPECT_EQ(voo.EndDate, row.LastDate);
    // UPRO falls to 1000 x 0.9^d - expenses: gone within 100 days, so 0 on both dates.
    const CrisisOutcome& upro = row.Outcomes[static_cast<std::size_t>(ReplayKind::AllUpro)];
    EXPECT_TRUE(upro.RanOut());
    EXPECT_EQ(upro.WorstDrawdown, 1);
    EXPECT_EQ(upro.WorstDrawdownDate, upro.RanOutDate);
    EXPECT_EQ(upro.EndDate, upro.RanOutDate);
    EXPECT_EQ(upro.WealthLater[0], std::optional<double>(0.0));
    EXPECT_EQ(upro.WealthLater[1], std::optional<double>(0.0));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CrisisEnds,
    testing::Values(EndCase{"both_dates_walked", 1400, 1300, true, true, false},
                    EndCase{"plan_ends_before_three_years", 1400, 800, true, false, false},
                    EndCase{"series_ends_before_three_years", 800, 1300, true, false, true},
                    EndCase{"series_ends_before_one_year", 300, 1300, false, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Crises, AFallFromAPeakWithoutAGroupForTheDayAfterItIsCountedNotWalked) {
    std::vector<double> closes{100, 110, 60};
    for (int i = 0; i < 20; ++i) closes.push_back(120 + i);  // back above the peak: a second fall follows
    closes.push_back(60);
    const CrisesResult r = ReplayCrises(Plan(5), Series(RatiosOf(closes))).Value();
    EXPECT_EQ(r.FallsTooEarly, 1u);
    ASSERT_EQ(r.Rows.size(), 1u);
    EXPECT_EQ(r.Rows[0].Fall.PeakDay, 22u);
}

TEST(Crises, APlanOrSeriesThatCannotBeWalkedIsRefusedAsTheReplayRefusesIt) {
    const TArrPriceData s = Series(LongCrisis(300).voo);
    TArrPriceData reordered = s;
    reordered.Date[50] = reordered.Date[10];
    for (const auto& [plan, series] : {std::pair{Plan(0), s}, std::pair{Plan(10), reordered}}) {
        const Outcome<CrisesResult> crises = ReplayCrises(plan, series);
        ASSERT_FALSE(crises);
        EXPECT_EQ(crises.Refused().Message(), ReplayHistory(plan, series).Refused().Message());
    }
    // Shorter than the plan is no refusal: the walks run to the series' end.
    EXPECT_TRUE(ReplayCrises(Plan(5000), s));
}

}  // namespace
}  // namespace morv
