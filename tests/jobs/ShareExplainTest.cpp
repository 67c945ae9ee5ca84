// The chance of running out by the share of one group: the same paths at every share, the figure
// at the stored share the one the ratio search tallies for those shares, deaths weighed as the
// daily risk weighs them.
#include "jobs/ShareExplain.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/EngineTestData.h"
#include "engine/Simulation.h"

namespace morv::test {
namespace {

constexpr double Today = 46376;  // 20.12.2026
constexpr double Born = Today - 60 * 365.25 - 10;

struct CurveSetup {
    const char* name;
    int32_t group;
    double stored;  // the group's stored share
    int32_t cpus;
    int32_t sims;
    int32_t days;
    double capital;
    double expense;
};

// The tables of every age hold `alive` for every year.
std::vector<TArrayReal> FlatTables(double alive) { return std::vector<TArrayReal>(85, TArrayReal(40, alive)); }

DeathWeight WeightOf(const std::vector<TArrayReal>& tables, int32_t days) {
    std::string error;
    auto w = DeathWeight::For(tables, Today, Born, days, error);
    if (!w) throw std::runtime_error(error);
    return *w;
}

class ShareExplainTest : public ::testing::TestWithParam<CurveSetup> {
protected:
    ShareExplainRequest Request(const CurveSetup& s) const {
        ShareExplainRequest req;
        req.Plan = {s.days, s.capital, s.expense, true, 50000};
        req.Shares.fill(0.5);
        req.Shares[0] = 1.0;
        req.Shares[22] = 0.1;
        req.Shares[static_cast<std::size_t>(s.group)] = s.stored;
        req.Group = s.group;
        req.Sims = s.sims;
        req.Budget = 0.05;
        return req;
    }
    ShareExplainResult Explain(const ShareExplainRequest& req, int32_t cpus, double alive = 1.0) {
        parts.Engine.CpuCount = cpus;
        const auto tables = FlatTables(alive);
        auto r = ExplainShare(parts.Ctx(), req, WeightOf(tables, req.Plan.Days));
        if (!r) throw std::runtime_error("no explanation");
        return *r;
    }

    // The clock of the context ticks elsewhere: the curve must take the request's seed.
    EngineParts parts{BundledPrices(), 999u};
};

TEST_P(ShareExplainTest, AtTheStoredShareItIsTheRatioSearchsOwnTally) {
    const CurveSetup s = GetParam();
    const ShareExplainRequest req = Request(s);
    const ShareExplainResult r = Explain(req, s.cpus);
    const ShareExplainPoint* at = r.At(s.stored * 100);
    ASSERT_NE(at, nullptr);

    // The tally the search's probes make for these shares under the rolling group mix, seeded alike.
    EngineParts search(BundledPrices(), req.Seed);
    search.Engine.CpuCount = s.cpus;
    const TRatioEntry tally =
        Runs(search.Ctx()).CalcBankruptcy(search.Ctx(), req.Plan, AllGroups(req.Shares), req.Sims, TRatioEntry{});
    ASSERT_EQ(tally.SimCount, s.sims);
    // Neither none nor all: a figure that could hide a wrong walk.
    ASSERT_GT(tally.BankrCount, 0);
    ASSERT_LT(tally.BankrCount, s.sims);
    EXPECT_DOUBLE_EQ(at->RuinPercent, 100.0 * tally.BankrCount / s.sims);
    // With everyone alive every bankruptcy counts in full.
    EXPECT_DOUBLE_EQ(at->RuinWithProbDeathPercent, at->RuinPercent);
}

TEST_P(ShareExplainTest, OnlyTheExplainedGroupsShareChangesAlongTheCurve) {
    const CurveSetup s = GetParam();
    ShareExplainRequest req = Request(s);
    const ShareExplainResult r = Explain(req, s.cpus);
    // The same seed gives the same curve.
    const ShareExplainResult again = Explain(req, s.cpus);
    ASSERT_EQ(again.Points.size(), r.Points.size());
    for (std::size_t i = 0; i < r.Points.size(); ++i) EXPECT_EQ(again.Points[i].RuinPercent, r.Points[i].RuinPercent);

    // Another stored share of the explained group moves no point of the grid...
    req.Shares[static_cast<std::size_t>(s.group)] = s.stored > 0.5 ? 0.25 : 0.75;
    const ShareExplainResult other = Explain(req, s.cpus);
    for (int share = 0; share <= 100; share += 10) {
        ASSERT_NE(other.At(share), nullptr);
        EXPECT_EQ(other.At(share)->RuinPercent, r.At(share)->RuinPercent) << share;
    }
    // ...while the other groups walk with their stored shares: all UPRO there runs out more often.
    req = Request(s);
    for (std::size_t g = 0; g < req.Shares.size(); ++g)
        if (static_cast<int32_t>(g) != s.group) req.Shares[g] = 1.0;
    const ShareExplainResult bolder = Explain(req, s.cpus);
    EXPECT_GT(bolder.At(0)->RuinPercent, r.At(0)->RuinPercent);
}

TEST_P(ShareExplainTest, DeathsAreWeighedByTheChanceToBeAlive) {
    const CurveSetup s = GetParam();
    const ShareExplainRequest req = Request(s);
    const ShareExplainResult full = Explain(req, s.cpus, 1.0);
    const ShareExplainResult half = Explain(req, s.cpus, 0.5);
    ASSERT_EQ(half.Points.size(), full.Points.size());
    for (std::size_t i = 0; i < full.Points.size(); ++i) {
        EXPECT_DOUBLE_EQ(half.Points[i].RuinPercent, full.Points[i].RuinPercent);
        EXPECT_DOUBLE_EQ(half.Points[i].RuinWithProbDeathPercent, full.Points[i].RuinPercent / 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Setups, ShareExplainTest,
                         ::testing::Values(CurveSetup{"calm_group_one_worker", 11, 0.4523, 1, 400, 1000, 100000, 80},
                                           // Sims not a multiple of the workers: the last takes the rest.
                                           CurveSetup{"calmer_group_three_workers", 5, 0.875, 3, 401, 1000, 100000, 80},
                                           CurveSetup{"wild_group_stored_zero", 20, 0.0, 4, 500, 800, 50000, 55}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ShareExplain, StopsWhenTheProgramCloses) {
    EngineParts parts(BundledPrices());
    ShareExplainRequest req;
    req.Plan = {500, 100000, 60, true, 50000};
    req.Sims = 100;
    parts.Run.AppClosing = true;
    const auto tables = FlatTables(1.0);
    EXPECT_FALSE(ExplainShare(parts.Ctx(), req, WeightOf(tables, 500)).has_value());
}

TEST(ShareExplain, AStopDuringARunEndsItSoon) {
    EngineParts parts(BundledPrices());
    ShareExplainRequest req;
    req.Plan = {3000, 1000000, 60, true, 50000};
    req.Shares.fill(0.5);
    // Thirteen runs of this size take minutes: only a stop that reaches the run ends it soon.
    req.Sims = 5000000;
    const auto tables = FlatTables(1.0);
    const DeathWeight w = WeightOf(tables, 3000);
    std::thread stop([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        parts.Run.AppClosing = true;
    });
    const auto start = std::chrono::steady_clock::now();
    const auto r = ExplainShare(parts.Ctx(), req, w);
    const auto took = std::chrono::steady_clock::now() - start;
    stop.join();
    EXPECT_FALSE(r.has_value());
    EXPECT_LT(took, std::chrono::seconds(5));
}

struct SharesCase {
    double stored;
    std::vector<double> extra;  // besides 0, 10, ..., 100
};

class ExplainedSharesTest : public ::testing::TestWithParam<SharesCase> {};

TEST_P(ExplainedSharesTest, TheGridTheStoredShareAndTenPointsAbove) {
    const SharesCase& c = GetParam();
    std::vector<double> want;
    for (int i = 0; i <= 10; ++i) want.push_back(i * 10.0);
    want.insert(want.end(), c.extra.begin(), c.extra.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(ExplainedShares(c.stored), want);
}

INSTANTIATE_TEST_SUITE_P(Cases, ExplainedSharesTest,
                         ::testing::Values(SharesCase{45.23, {45.23, 55.23}}, SharesCase{30, {}},
                                           SharesCase{95.5, {95.5}}, SharesCase{100, {}}, SharesCase{0, {}},
                                           SharesCase{3.75, {3.75, 13.75}}));

struct SentenceCase {
    const char* name;
    double stored;
    bool today;
    double budget;
    std::string want;
};

class ShareExplainSentenceTest : public ::testing::TestWithParam<SentenceCase> {};

// Points whose chance grows by one percent every ten points of share, half of it weighted.
ShareExplainResult Curve(double stored, bool today, double budget) {
    ShareExplainResult r;
    r.Group = 6;
    r.TodayGroup = today;
    r.StoredSharePercent = stored;
    r.BudgetPercent = budget;
    for (double s : ExplainedShares(stored)) r.Points.push_back({s, 2 + s / 10, (2 + s / 10) / 2});
    return r;
}

TEST_P(ShareExplainSentenceTest, SaysWhatTheShareBuys) {
    const SentenceCase& c = GetParam();
    EXPECT_EQ(ShareExplainSentence(Curve(c.stored, c.today, c.budget)), c.want);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShareExplainSentenceTest,
    ::testing::Values(
        SentenceCase{"today", 45, true, 6.6,
                     "In group 7, today's, 45.00 % UPRO keeps the chance of running out at 6.50 % (weighted by the "
                     "chance to be alive: 3.25 %), within today's budget of 6.60 %; at 55.00 % it would be 7.50 % "
                     "(weighted: 3.75 %)."},
        SentenceCase{"another_group_over_budget", 45, false, 6,
                     "In group 7, 45.00 % UPRO keeps the chance of running out at 6.50 % (weighted by the chance to "
                     "be alive: 3.25 %), over today's budget of 6.00 %; at 55.00 % it would be 7.50 % (weighted: "
                     "3.75 %)."},
        SentenceCase{"near_the_top", 95, true, 20,
                     "In group 7, today's, 95.00 % UPRO keeps the chance of running out at 11.50 % (weighted by the "
                     "chance to be alive: 5.75 %), within today's budget of 20.00 %; at 100.00 % it would be 12.00 % "
                     "(weighted: 6.00 %)."},
        SentenceCase{"all_upro", 100, true, 20,
                     "In group 7, today's, 100.00 % UPRO keeps the chance of running out at 12.00 % (weighted by the "
                     "chance to be alive: 6.00 %), within today's budget of 20.00 %; no share is higher."}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace morv::test
