#include "jobs/WealthBands.h"

#include <gtest/gtest.h>

#include <vector>

#include "JobsSession.h"
#include "jobs/Cases.h"
#include "jobs/EvSimulation.h"

namespace morv {
namespace {

TEST(PlanYearWealth, EndsOfTheYearsBeforeTheLastDay) {
    struct Case {
        int32_t days;
        std::vector<int32_t> ends;
    };
    const Case cases[] = {
        {0, {}}, {10, {}}, {251, {}}, {252, {251}}, {1000, {251, 502, 753}}, {1005, {251, 502, 753, 1004}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.days);
        const YearWealth y = PlanYearWealth(c.days, 100);
        EXPECT_EQ(y.Ends, c.ends);
        EXPECT_EQ(y.Stride, 1);
    }
}

// The recorded wealth stays within the budget; every path is kept while they fit, and the
// default run (25000 simulations, ten times over) keeps them all up to 50 years.
TEST(PlanYearWealth, SamplesOnlyBeyondTheBudget) {
    struct Case {
        int32_t days, sims;
        int32_t stride;
    };
    const Case cases[] = {
        {12561, 250000, 1},        // 50 year ends: exactly 50 MB
        {12812, 250000, 2},        // 51 year ends
        {21352, 250000, 2},        // 84 year ends, a newborn's horizon
        {21352, 1000000, 7},       // the wizard's default
        {2000, 2147483640, 1203},  // the most simulations there can be
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.days);
        const YearWealth y = PlanYearWealth(c.days, c.sims);
        EXPECT_EQ(y.Stride, c.stride);
        const int64_t rows = (int64_t{c.sims} - 1) / y.Stride + 1;
        EXPECT_LE(rows * static_cast<int64_t>(y.Ends.size() * sizeof(float)), static_cast<int64_t>(BandMemoryBudget));
    }
}

TEST(WealthBandsOf, PercentilesOfEveryYearWithRanOutPathsAtZero) {
    // Ten paths, two year ends; path 7 ran out in the first year, 3 in the second, 1 in the last.
    YearWealth y;
    y.Ends = {251, 502};
    y.Wealth = {5, 10, 1, 2, 9, 18, 3, 0, 7, 14, 2, 4, 8, 16, 0, 0, 6, 12, 4, 8};
    const TArrayReal final{20, 0, 36, 0, 28, 8, 32, 0, 24, 16};
    const TWealthBands b = WealthBandsOf(y, final, 600, 10);
    // Ranks of 10 values: 10th 0, 25th 1, 50th 4, 75th 6, 90th 8.
    ASSERT_EQ(b.Years.size(), 3u);
    EXPECT_EQ(b.Years[0].Year, 1);
    EXPECT_EQ(b.Years[0].Day, 251);
    EXPECT_EQ(b.Years[0].Wealth, (std::array<double, 5>{0, 1, 4, 6, 8}));
    EXPECT_EQ(b.Years[1].Day, 502);
    EXPECT_EQ(b.Years[1].Wealth, (std::array<double, 5>{0, 0, 8, 12, 16}));
    EXPECT_EQ(b.Years[2].Year, 3);
    EXPECT_EQ(b.Years[2].Day, 600);
    EXPECT_EQ(b.Years[2].Wealth, (std::array<double, 5>{0, 0, 16, 24, 32}));
    EXPECT_EQ(b.Paths, 10);
    EXPECT_FALSE(b.Sampled());
}

TEST(WealthBandsOf, ASampleTakesTheSamePathsInEveryYear) {
    // Every third of ten paths (0, 3, 6, 9); the last year from their final wealth.
    YearWealth y;
    y.Ends = {251};
    y.Stride = 3;
    y.Wealth = {1, 2, 3, 4};
    const TArrayReal final{0, 10, 20, 30, 40, 50, 60, 70, 80, 90};
    const TWealthBands b = WealthBandsOf(y, final, 300, 10);
    // Ranks of 4 values: 0, 0, 1, 2, 2.
    ASSERT_EQ(b.Years.size(), 2u);
    EXPECT_EQ(b.Years[0].Wealth, (std::array<double, 5>{1, 1, 2, 3, 3}));
    EXPECT_EQ(b.Years[1].Wealth, (std::array<double, 5>{0, 0, 30, 60, 60}));
    EXPECT_EQ(b.Paths, 4);
    EXPECT_EQ(b.Sims, 10);
    EXPECT_TRUE(b.Sampled());
}

TEST(WealthBandsOf, NothingFromARunThatRecordedNothing) {
    YearWealth y;
    y.Ends = {251};
    EXPECT_TRUE(WealthBandsOf(y, TArrayReal(10, 1.0), 300, 10).Years.empty());  // no wealth recorded
    EXPECT_TRUE(WealthBandsOf(YearWealth{}, TArrayReal(10, 1.0), 0, 10).Years.empty());  // no business day
    // Under a year: the one band is the final wealth's.
    const TWealthBands b = WealthBandsOf(YearWealth{}, TArrayReal{3, 1, 2, 4}, 100, 4);
    ASSERT_EQ(b.Years.size(), 1u);
    EXPECT_EQ(b.Years[0].Wealth, (std::array<double, 5>{1, 1, 2, 3, 3}));
}

// The engine's run of "Calculate EV": paths that differ only by wipe-outs; the last year's bands
// are the logged percentiles, and the bands rise from the 10th to the 90th.
class EvBandsTest : public ::testing::Test, protected test::JobsSession {};

TEST_F(EvBandsTest, CalculateEvRecordsTheBandsOfItsPaths) {
    s.Engine.Backend = nullptr;
    s.Profile.SavedGroupRatios.fill(0.5);
    s.Profile.UserParams.UPROBankr = 200;
    ASSERT_TRUE(CalculateEV(s, test::PlanAt(s, 600, 10000, 1), 999));
    ASSERT_TRUE(s.Results.LastEv);
    const TEvOutcome& ev = *s.Results.LastEv;
    const TWealthBands& b = ev.Bands;
    ASSERT_EQ(b.Years.size(), 3u);
    EXPECT_EQ(b.Paths, 999);
    EXPECT_EQ(b.Sims, 999);
    for (std::size_t k = 0; k < BandPercents.size(); ++k)
        EXPECT_EQ(b.Years[2].Wealth[k], ev.SortedWealth[static_cast<std::size_t>(PercentileIndex(999, BandPercents[k]))]);
    for (const TWealthBand& y : b.Years) {
        EXPECT_LT(y.Wealth[0], y.Wealth[4]) << "year " << y.Year;
        for (std::size_t k = 1; k < y.Wealth.size(); ++k) EXPECT_LE(y.Wealth[k - 1], y.Wealth[k]);
    }
}

}  // namespace
}  // namespace morv
