#include "jobs/EvSimulation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "JobsSession.h"
#include "jobs/Cases.h"
#include "model/Format.h"

namespace morv {
namespace {

TEST(PercentileIndex, RankOfEachPercentile) {
    struct Case {
        int64_t sims;
        int32_t p;
        int64_t index;
    };
    const Case cases[] = {
        {10000, 10, 999},    {10000, 25, 2499},   {10000, 50, 4999},   {10000, 75, 7499},
        {10000, 90, 8999},   {250000, 90, 224999}, {2147483640, 90, 1932735275}, {7, 10, 0},
        {15, 10, 0},         {15, 50, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sims << " p" << c.p);
        EXPECT_EQ(PercentileIndex(c.sims, c.p), c.index);
    }
}

TEST(SortReals, SortsLikeTheStandardSort) {
    std::mt19937 rng(7);
    auto randomWith = [&](std::size_t n, double zeroShare) {
        TArrayReal a(n);
        std::uniform_real_distribution<double> u(0, 1);
        for (double& v : a) v = u(rng) < zeroShare ? 0.0 : u(rng) * 1e6;
        return a;
    };
    TArrayReal rising(1000), falling(1000);
    for (int i = 0; i < 1000; ++i) {
        rising[i] = i;
        falling[i] = 1000 - i;
    }
    struct Case {
        const char* name;
        TArrayReal a;
    };
    const Case cases[] = {
        {"mostly bankrupt", randomWith(20000, 0.7)},
        {"no zeros", randomWith(5001, 0.0)},
        {"all zero", TArrayReal(4096, 0.0)},
        {"two values", {3.0, 1.0}},
        {"one value", {5.0}},
        {"rising", rising},
        {"falling", falling},
        {"few distinct", [] {
             TArrayReal a(3000);
             for (std::size_t i = 0; i < a.size(); ++i) a[i] = static_cast<double>((i * 7919) % 5);
             return a;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TArrayReal mine = c.a, expected = c.a;
        SortReals(mine, 0, static_cast<int64_t>(mine.size()) - 1);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(mine, expected);
    }
}

TEST(SortReals, TouchesOnlyTheRangeGiven) {
    TArrayReal a = {9, 8, 7, 6, 5, 4, 3, 2, 1};
    SortReals(a, 2, 6);
    EXPECT_EQ(a, (TArrayReal{9, 8, 3, 4, 5, 6, 7, 2, 1}));
    TArrayReal empty;
    SortReals(empty, 0, -1);
    EXPECT_TRUE(empty.empty());
}

class CalculateEvTest : public ::testing::Test, protected test::JobsSession {
protected:
    std::vector<std::string> LogFrom(const std::string& first) const {
        auto it = std::find(ui.log.begin(), ui.log.end(), first);
        return {it, ui.log.end()};
    }
};

TEST_F(CalculateEvTest, ReportsTotalsPercentilesAndBankruptcy) {
    // Final wealth 1..10000 in falling order; the last 100 paths bankrupt on day 1.
    backend.evPaths = [](const SharesUnderTest&, int32_t, double, TArrayInt& b, TArrayReal& w) {
        for (std::size_t p = 0; p < w.size(); ++p) w[p] = p < 100 ? 0.0 : static_cast<double>(w.size() - p + 100);
        b[1] = 100;
    };
    s.Profile.SavedGroupRatios.fill(0.25);
    // EV = (sum of 101..10000) / 10000; a capital of half the EV over one day doubles.
    double ev = 0;
    for (int v = 101; v <= 10000; ++v) ev += v;
    ev /= 10000;
    ASSERT_TRUE(CalculateEV(s, test::PlanAt(s, 1, ev / 2, 1), 10000));
    const std::vector<std::string> expected = {
        "",
        "Calculate EV ...",
        "EV:  Total: " + FormatFixed(ev, 2) + " ",
        "EV daily:  100.000000 ",
        "",
        "10th Percentile: 1000.00    " + FormatFixed(1000 * 100 / ev, 2) + "  EV",
        "25th Percentile: 2500.00    " + FormatFixed(2500 * 100 / ev, 2) + "  EV",
        "50th Percentile: 5000.00    " + FormatFixed(5000 * 100 / ev, 2) + "  EV",
        "75th Percentile: 7500.00    " + FormatFixed(7500 * 100 / ev, 2) + "  EV",
        "90th Percentile: 9000.00    " + FormatFixed(9000 * 100 / ev, 2) + "  EV",
        "",
        "Day: 1, Bankruptcy: 1.000, with ProbDeath: 1.000",
        "Calculate EV Finished.",
    };
    EXPECT_EQ(ui.log, expected);
    // The run walked the profile's current shares, every day's group following the volatility.
    ASSERT_EQ(backend.evShares.size(), 1u);
    EXPECT_EQ(backend.evShares[0], s.Profile.SavedGroupRatios);
}

TEST_F(CalculateEvTest, AllPathsBankrupt) {
    backend.evPaths = [](const SharesUnderTest&, int32_t, double, TArrayInt& b, TArrayReal& w) {
        b[1] = static_cast<int32_t>(w.size());
    };
    ASSERT_TRUE(CalculateEV(s, test::PlanAt(s, 250, 10, 1), 10000));
    const std::vector<std::string> expected = {
        "EV:  Total: 0.00 ",
        "EV daily:  -100.000000 ",
        "",
        "10th Percentile: 0.00    n/a  EV",
        "25th Percentile: 0.00    n/a  EV",
        "50th Percentile: 0.00    n/a  EV",
        "75th Percentile: 0.00    n/a  EV",
        "90th Percentile: 0.00    n/a  EV",
        "",
        "Day: 250, Bankruptcy: 100.000, with ProbDeath: 100.000",
        "Calculate EV Finished.",
    };
    EXPECT_EQ(LogFrom("EV:  Total: 0.00 "), expected);
}

TEST_F(CalculateEvTest, NoBusinessDaysHasNoDailyGrowthAndNoBankruptcyLine) {
    backend.evPaths = [](const SharesUnderTest&, int32_t, double c, TArrayInt&, TArrayReal& w) { std::fill(w.begin(), w.end(), c); };
    ASSERT_TRUE(CalculateEV(s, test::PlanAt(s, 0, 500, 1), 10000));
    const std::vector<std::string> expected = {
        "EV:  Total: 500.00 ",
        "EV daily:  n/a (no business days)",
        "",
        "10th Percentile: 500.00    100.00  EV",
        "25th Percentile: 500.00    100.00  EV",
        "50th Percentile: 500.00    100.00  EV",
        "75th Percentile: 500.00    100.00  EV",
        "90th Percentile: 500.00    100.00  EV",
        "",
        "Calculate EV Finished.",
    };
    EXPECT_EQ(LogFrom("EV:  Total: 500.00 "), expected);
}

TEST_F(CalculateEvTest, StopDuringTheRunReportsNothing) {
    backend.evPaths = [this](const SharesUnderTest&, int32_t, double, TArrayInt&, TArrayReal&) { s.Run.AppClosing = true; };
    EXPECT_FALSE(CalculateEV(s, test::PlanAt(s, 250, 10, 1), 10000));
    EXPECT_EQ(ui.log, (std::vector<std::string>{"", "Calculate EV ..."}));
    EXPECT_EQ(ui.status, (std::vector<std::string>{"Calculate EV ..."}));
}

TEST_F(CalculateEvTest, RefusesWithoutSeriesOrWeights) {
    struct Case {
        const char* name;
        void (*spoil)(Session&);
        std::string line;
    };
    const Case cases[] = {
        {"empty group", [](Session& ss) { ss.Market.GroupPrices[6] = {}; },
         "Price series of group 7 is empty: nothing can be simulated."},
        {"age 90", [](Session& ss) { ss.Profile.UserParams.DateOfBirth = test::JobsToday - 90 * 365.25; },
         "No mortality table for age 90."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::JobsSession fresh;
        c.spoil(fresh.s);
        EXPECT_FALSE(CalculateEV(fresh.s, test::PlanAt(fresh.s, 250, 10, 1), 10000));
        EXPECT_EQ(fresh.ui.log, (std::vector<std::string>{c.line}));
        EXPECT_TRUE(fresh.backend.evCapitals.empty());
        EXPECT_TRUE(fresh.ui.status.empty());
    }
}

}  // namespace
}  // namespace morv
