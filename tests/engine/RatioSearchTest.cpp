#include "engine/RatioSearch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <numeric>
#include <string>
#include <vector>

#include "engine/EngineState.h"
#include "market/MarketData.h"
#include "model/Format.h"
#include "model/Installation.h"
#include "model/ProfileState.h"
#include "model/RunControl.h"
#include "support/RecordingFrontEnd.h"
#include "support/ScriptedBackend.h"
#include "support/TempDir.h"

namespace morv {
namespace {

using test::RecordingFrontEnd;
using test::ScriptedBackend;

// One calm day at the end of a series.
void AppendDay(TArrPriceData& a) {
    a.Date.push_back(0);
    a.VOORatio.push_back(1.0);
    a.UPRORatio.push_back(1.0);
    a.Volat.push_back(0.0);
}

// The share grid index of an entry, recovered from its UPRO part.
int32_t GridIndex(const TRatioEntry& e) { return static_cast<int32_t>(std::lround(e.UPROPart * 1000)); }

class RatioSearchTest : public ::testing::Test {
protected:
    RatioSearchTest() {
        engine.Backend = &backend;
        profile.UserParams.NumSim = 1000;
        profile.UserParams.TodayDayLeft = 100;
        profile.UserParams.StocksCapital = 1000;
        profile.UserParams.DailyExpences = 1;
        profile.UserParams.TodayRisk = 0.05;
        // The scripted backend needs no prices, but a search refuses to draw from an empty series.
        AppendDay(market.BasePrices);
        for (auto& g : market.GroupPrices) AppendDay(g);
    }
    // Paths of `days` days from 1000 with an expense of 1.
    SearchRequest Req(double risk = 0.05, int32_t numSim = 1000, int32_t days = 100) const {
        return {{days, 1000, 1, false, 0}, numSim, risk};
    }
    // Every grid point up to `last` is within the limit, every point after it is over.
    void WithinUpTo(int32_t last) {
        backend.probability = [last](const test::Probe&, const TRatioEntry& e) { return GridIndex(e) <= last ? 0.0 : 1.0; };
    }
    std::vector<int32_t> ProbedIndexes() const {
        std::vector<int32_t> r;
        for (const auto& p : backend.probes) r.push_back(static_cast<int32_t>(std::lround(p.uproPart * 1000)));
        return r;
    }
    std::vector<int32_t> SearchedGroups() const {
        std::vector<int32_t> r;
        for (const auto& p : backend.probes)
            if (r.empty() || r.back() != p.fixedGroup) r.push_back(p.fixedGroup);
        return r;
    }

    test::TempDir home;
    RecordingFrontEnd ui;
    ScriptedBackend backend;
    RunControl run{ui};
    MarketData market;
    ProfileState profile{home.path() / "Profiles"};
    EngineState engine;
    EngineContext ctx{run, market, engine};
};

TEST_F(RatioSearchTest, NextProbeTakesTheMiddleOrTheLessSimulatedNeighbour) {
    struct Case {
        int32_t lo, hi, loCount, hiCount, expected;
    };
    const Case cases[] = {
        {0, 1000, 0, 0, 500},       {400, 401, 10000, 5000, 401}, {400, 401, 5000, 5000, 400},
        {400, 401, 5000, 10000, 400}, {0, 0, 5000, 5000, 0},       {1000, 1000, 0, 0, 1000},
        {452, 455, 0, 0, 453},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lo << ".." << c.hi << " counts " << c.loCount << "/" << c.hiCount);
        TRatioTable t = RatioTable;
        t[c.lo].SimCount = c.loCount;
        t[c.hi].SimCount = c.hiCount;
        EXPECT_EQ(NextProbe(t, c.lo, c.hi), c.expected);
    }
}

TEST_F(RatioSearchTest, FindsTheLargestShareWithinTheLimit) {
    struct Case {
        int32_t lastWithin;  // -1: even share 0 is over the limit
        int32_t expected;
    };
    for (const Case c : {Case{-1, 0}, Case{0, 0}, Case{453, 453}, Case{454, 454}, Case{999, 999}, Case{1000, 1000}}) {
        SCOPED_TRACE(c.lastWithin);
        backend.probes.clear();
        WithinUpTo(c.lastWithin);
        EXPECT_EQ(FindRatioForGroup(ctx, Req(), 3).Index, c.expected);
        // The search ends only when one point has all NumSim simulations: five batches of 200.
        const auto idx = ProbedIndexes();
        const int32_t finalPoint = idx.back();
        EXPECT_EQ(std::count(idx.begin(), idx.end(), finalPoint), 5);
        EXPECT_TRUE(finalPoint == c.expected || finalPoint == c.expected + 1);
        for (const auto& p : backend.probes) EXPECT_EQ(p.total, 200);
    }
}

TEST_F(RatioSearchTest, ShareZeroOverTheLimitStaysOnZeroUntilItHasAllSimulations) {
    WithinUpTo(-1);
    EXPECT_EQ(FindRatioForGroup(ctx, Req(), 0).Index, 0);
    const std::vector<int32_t> expected = {500, 250, 125, 62, 31, 15, 7, 3, 1, 0, 0, 0, 0, 0};
    EXPECT_EQ(ProbedIndexes(), expected);
}

TEST_F(RatioSearchTest, AProbabilityEqualToTheLimitIsWithinIt) {
    // Up to 300 the estimate equals the limit exactly; above it is over.
    backend.probability = [](const test::Probe&, const TRatioEntry& e) { return GridIndex(e) <= 300 ? 0.05 : 0.06; };
    EXPECT_EQ(FindRatioForGroup(ctx, Req(), 0).Index, 300);
}

TEST_F(RatioSearchTest, EveryBatchHasAtLeastOneSimulation) {
    WithinUpTo(700);
    EXPECT_EQ(FindRatioForGroup(ctx, Req(0.05, 3), 0).Index, 700);
    for (const auto& p : backend.probes) EXPECT_EQ(p.total, 1);
}

TEST_F(RatioSearchTest, EachSearchStartsFromZeroCounts) {
    WithinUpTo(600);
    EXPECT_EQ(FindRatioForGroup(ctx, Req(), 0).Index, 600);
    const std::size_t firstRun = backend.probes.size();
    EXPECT_EQ(FindRatioForGroup(ctx, Req(), 0).Index, 600);
    EXPECT_EQ(backend.probes.size(), 2 * firstRun);
}

TEST_F(RatioSearchTest, GroupRangeStartsInTheMiddleAndFillsFromNeighboursAtZeroOrOne) {
    struct Case {
        const char* name;
        int32_t lastWithin;
        std::vector<int32_t> searched;
        double calmShare, volatileShare;
    };
    const Case cases[] = {
        {"all within", 1000, {11, 17, 20, 21, 22}, 1.0, 1.0},
        {"all over", -1, {11, 5, 2, 0}, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        backend.probes.clear();
        ui.log.clear();
        WithinUpTo(c.lastWithin);
        const RatioSearchResult found = SearchAllGroups(ctx, Req());
        ASSERT_TRUE(found.Ratios);
        const GroupArray& r = *found.Ratios;
        EXPECT_EQ(SearchedGroups(), c.searched);
        EXPECT_EQ(r[0], c.calmShare);
        EXPECT_EQ(r[22], c.volatileShare);
        for (double v : r) EXPECT_TRUE(v == c.calmShare || v == c.volatileShare);
        EXPECT_EQ(ui.log.front(), c.lastWithin < 0 ? "Group 12, Ratio = 0.00 " : "Group 12, Ratio = 100.00 ");
    }
}

TEST_F(RatioSearchTest, AShareBetweenZeroAndOneWalksOutwardsGroupByGroup) {
    // Group g tolerates the share 0.9 - 0.03 g.
    backend.probability = [](const test::Probe& probe, const TRatioEntry& e) {
        return GridIndex(e) <= 900 - 30 * probe.fixedGroup ? 0.0 : 1.0;
    };
    const RatioSearchResult found = SearchAllGroups(ctx, Req());
    ASSERT_TRUE(found.Ratios);
    const GroupArray& r = *found.Ratios;
    std::vector<int32_t> expectedOrder = {11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
    for (int32_t g = 12; g < GroupCount; ++g) expectedOrder.push_back(g);
    EXPECT_EQ(SearchedGroups(), expectedOrder);
    for (int32_t g = 0; g < GroupCount; ++g) EXPECT_DOUBLE_EQ(r[g], (900 - 30 * g) / 1000.0) << g;
    EXPECT_EQ(ui.log[0], "Group 12, Ratio = 57.00 ");
    EXPECT_EQ(ui.log[1], "Group 11, Ratio = 60.00 ");
}

TEST(SmoothGroupRatios, MakesSharesFallFromCalmToVolatileGroups) {
    GroupArray r{};
    // Falling everywhere but from index 3 to index 4.
    for (int i = 0; i < GroupCount; ++i) r[i] = i < 3 ? 0.9 - 0.02 * i : 0.44 - 0.01 * (i - 5);
    r[3] = 0.400;
    r[4] = 0.500;
    const GroupArray out = SmoothGroupRatios(r);
    EXPECT_DOUBLE_EQ(out[3], 0.4501);
    EXPECT_DOUBLE_EQ(out[4], 0.4499);
    for (int i = 0; i < GroupCount; ++i) {
        if (i != 3 && i != 4) {
            EXPECT_EQ(out[i], r[i]) << i;
        }
    }
}

TEST(SmoothGroupRatios, RepeatsPassesUntilNothingRises) {
    struct Case {
        const char* name;
        GroupArray in;
    };
    GroupArray rising{}, cascade{}, level{};
    for (int i = 0; i < GroupCount; ++i) {
        rising[i] = i / 22.0;
        cascade[i] = 0.9 - 0.01 * i;
        level[i] = 0.5;
    }
    cascade[10] = 0.95;
    for (const Case& c : {Case{"rising", rising}, Case{"one spike", cascade}, Case{"level", level}}) {
        SCOPED_TRACE(c.name);
        const GroupArray out = SmoothGroupRatios(c.in);
        for (int i = 0; i + 1 < GroupCount; ++i) EXPECT_GE(out[i], out[i + 1]) << i;
        EXPECT_NEAR(std::accumulate(out.begin(), out.end(), 0.0), std::accumulate(c.in.begin(), c.in.end(), 0.0), 1e-9);
    }
    EXPECT_EQ(SmoothGroupRatios(level), level);
}

TEST(ScaleGroupRatios, ScalesAndClampsToZeroOne) {
    GroupArray src{};
    src[0] = 0.8;
    src[1] = 0.3;
    src[2] = 1.0;
    const GroupArray up = ScaleGroupRatios(src, 1.5);
    EXPECT_EQ(up[0], 1.0);
    EXPECT_DOUBLE_EQ(up[1], 0.45);
    EXPECT_EQ(up[2], 1.0);
    EXPECT_EQ(up[3], 0.0);
    for (double v : ScaleGroupRatios(src, 0)) EXPECT_EQ(v, 0.0);
}

class RatioKoefTest : public RatioSearchTest {
protected:
    // Under the rolling mix the bankruptcy chance is a tenth of the mean share.
    RatioKoefTest() {
        backend.probability = [](const test::Probe& probe, const TRatioEntry&) {
            return std::accumulate(probe.groupRatios.begin(), probe.groupRatios.end(), 0.0) / GroupCount / 10;
        };
    }
    std::vector<double> LoggedKoefs() const {
        std::vector<double> r;
        for (const auto& line : ui.log)
            if (line.rfind("DeltaProc = *", 0) == 0) r.push_back(std::stod(line.substr(13)));
        return r;
    }
};

TEST_F(RatioKoefTest, DirectionProbeChoosesTheHalfOfTheFactor) {
    struct Case {
        double share;    // every smoothed share, also the shares at the direction probe
        double risk;
        int32_t index;   // the returned grid index
        double koef;
        bool grows;      // every factor tried is at least 1
    };
    const Case cases[] = {
        {0.4, 0.0505, 262, 1.262, true},   // within at the start: base 0, factors 1..2
        {0.8, 0.0505, 631, 0.631, false},  // over at the start: base 1, factors 0..1
        {0.5, 0.05, 1000, 1.0, false},     // exactly at the limit counts as over here: base 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.share);
        ui.log.clear();
        backend.probes.clear();
        GroupArray shares{};
        shares.fill(c.share);
        const KoefResult found = FindRatioKoef(ctx, Req(c.risk), shares, shares);
        EXPECT_EQ(found.Grid.Index, c.index);
        // Every probe lets the groups follow the rolling volatility.
        for (const auto& p : backend.probes) EXPECT_EQ(p.fixedGroup, -1);
        for (double v : found.Ratios) EXPECT_DOUBLE_EQ(v, std::min(1.0, c.share * c.koef));
        for (double k : LoggedKoefs()) {
            if (c.grows) {
                EXPECT_GE(k, 1.0);
            } else {
                EXPECT_LE(k, 1.0);
            }
        }
        EXPECT_EQ(ui.log.back().rfind(" Koef Ratio: *", 0), 0u);
    }
}

TEST_F(RatioKoefTest, DirectionProbeTallyCarriesOverToIndexZero) {
    backend.probability = [](const test::Probe&, const TRatioEntry&) { return 1.0; };
    GroupArray shares{};
    shares.fill(0.8);
    const KoefResult found = FindRatioKoef(ctx, Req(), shares, shares);
    EXPECT_EQ(found.Grid.Index, 0);
    for (double v : found.Ratios) EXPECT_EQ(v, 0.0);
    // Entry 0 reaches 1000 simulations with the direction probe and four more batches.
    int32_t probesOfFirstEntry = 0;
    for (const auto& p : backend.probes) probesOfFirstEntry += p.uproPart == 0.0 ? 1 : 0;
    EXPECT_EQ(probesOfFirstEntry, 5);
    EXPECT_EQ(backend.probes.front().groupRatios[0], 0.8);
}

class FindGroupRatiosTest : public RatioSearchTest {
protected:
    // The profile's folder, where nothing of the search may be stored.
    Installation install{DataFolders{home.path(), home.path()}, home.path()};

    FindGroupRatiosTest() {
        profile.CurrentProfile = "Alice";
        profile.UserParams.ScreenName = "Alice";
        std::filesystem::create_directories(profile.ProfileDir());
        backend.probability = [](const test::Probe& probe, const TRatioEntry& e) {
            if (probe.fixedGroup >= 0) return GridIndex(e) <= 800 - 30 * probe.fixedGroup ? 0.0 : 1.0;
            return std::accumulate(probe.groupRatios.begin(), probe.groupRatios.end(), 0.0) / GroupCount / 10;
        };
    }
    std::size_t ArchivedFiles() const {
        const auto dir = profile.ProfileDir() / "Archive Ratio";
        if (!std::filesystem::exists(dir)) return 0;
        return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(dir), {}));
    }
};

TEST_F(FindGroupRatiosTest, LogsAndReturnsTheFinalShares) {
    const RatioSearchResult found = FindGroupRatios(ctx, SearchRequestOf(profile.UserParams));
    ASSERT_TRUE(found.Ratios);
    const GroupArray& r = *found.Ratios;
    EXPECT_EQ(ui.log[0], "");
    EXPECT_EQ(ui.log[1], "Start...");
    const auto at = [&](const std::string& line) { return std::find(ui.log.begin(), ui.log.end(), line) - ui.log.begin(); };
    const auto original = at("Original Array of Volatility Group:");
    const auto final = at("Final Array of Volatility Group:");
    ASSERT_LT(original, final);
    ASSERT_LT(final, static_cast<long>(ui.log.size()));
    EXPECT_EQ(ui.log[original + 1], "");
    EXPECT_EQ(ui.log[original + 2].rfind("Group 1, Ratio = ", 0), 0u);
    EXPECT_EQ(ui.log[final + 1], "");
    EXPECT_EQ(ui.log.size(), static_cast<std::size_t>(final) + 2 + GroupCount);
    // The final lines are the shares found.
    for (int32_t g = 0; g < GroupCount; ++g)
        EXPECT_EQ(ui.log[final + 2 + g], Format("Group %d, Ratio = %.2f ", {int64_t{g} + 1, r[g] * 100}));
    // The mix lands on the limit: mean share about half.
    const double mean = std::accumulate(r.begin(), r.end(), 0.0) / GroupCount;
    EXPECT_NEAR(mean, 0.5, 0.002);
    // Showing and storing them is the caller's.
    EXPECT_TRUE(ui.groupRatios.empty());
    EXPECT_EQ(ArchivedFiles(), 0u);
}

TEST_F(FindGroupRatiosTest, StopByClosingEndsWithNoFurtherOutputAndNoShares) {
    for (std::size_t stopAt : {1u, 20u, 200u}) {
        SCOPED_TRACE(stopAt);
        run.AppClosing = false;
        backend.probes.clear();
        ui.log.clear();
        std::size_t logAtStop = 0;
        backend.afterBatch = [&](std::size_t n) {
            if (n == stopAt) {
                run.AppClosing = true;
                logAtStop = ui.log.size();
            }
        };
        const RatioSearchResult found = FindGroupRatios(ctx, SearchRequestOf(profile.UserParams));
        EXPECT_FALSE(found.Ratios);
        EXPECT_FALSE(found.Refused);
        EXPECT_EQ(backend.probes.size(), stopAt);
        EXPECT_EQ(ui.log.size(), logAtStop);
    }
}

}  // namespace
}  // namespace morv
