#include "engine/DailyRiskTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/EngineState.h"
#include "market/MarketData.h"
#include "market/Mortality.h"
#include "model/Dates.h"
#include "model/Installation.h"
#include "model/ProfileState.h"
#include "model/RunControl.h"
#include "support/ScriptedBackend.h"
#include "support/RecordingFrontEnd.h"
#include "support/TempDir.h"

namespace morv {
namespace {

using test::RecordingFrontEnd;
using test::ScriptedBackend;

const double Today = EncodeDate(2026, 12, 20);

class DailyRiskTableTest : public ::testing::Test {
protected:
    DailyRiskTableTest() {
        engine.Backend = &backend;
        run.NowSource = [] { return Today + 0.5; };
        profile.CurrentProfile = "Bob";
        profile.UserParams.ScreenName = "Bob";
        profile.UserParams.TargetRisk = 0.05;
        profile.UserParams.TodayRisk = 0.0123;
        profile.UserParams.RealRisk = 0.0456;
        // Age 60 on the day of the birthday: business-day offset 0.
        profile.UserParams.DateOfBirth = Today - 21915;
        // Year 0 weighs fully, year 1 half, later years a quarter.
        market.ProbDeathTables[60] = TArrayReal(40, 0.25);
        market.ProbDeathTables[60][0] = 1.0;
        market.ProbDeathTables[60][1] = 0.5;
        std::filesystem::create_directories(profile.ProfileDir());
    }
    // The saved shares over `days` days from 1000 with an expense of 1, 1000 paths; nullopt
    // (the reason logged) when the horizon has no death weight.
    std::optional<DailyRiskRequest> Request(int32_t days) {
        const auto w = DeathWeightOrRefuse(run, market, profile, days);
        if (!w) return std::nullopt;
        const TParameter& p = profile.UserParams;
        return DailyRiskRequest{{days, 1000, 1, p.IsBankruptcy, p.UPROBankr}, profile.SavedGroupRatios, 1000,
                                p.TargetRisk, *w};
    }
    std::optional<RealRiskResult> RealRisk(int32_t days) {
        const auto req = Request(days);
        return req ? FindRealRisk(ctx, *req) : std::nullopt;
    }
    std::optional<DayRiskTable> Table(int32_t days, double dayZero = 0) {
        const auto req = Request(days);
        return req ? CreateTableDayRisk(ctx, *req, profile.UserParams.BusinessDaysLeft, dayZero) : std::nullopt;
    }
    std::vector<std::string> ProgressLines() const {
        std::vector<std::string> r;
        for (const auto& l : ui.log)
            if (l.rfind("Day: ", 0) == 0 && l.find(", Bankruptcy: ") != std::string::npos) r.push_back(l);
        return r;
    }

    test::TempDir home;
    RecordingFrontEnd ui;
    ScriptedBackend backend;
    // The table is saved into the profile's folder under the installation's Profiles.
    Installation install{DataFolders{home.path(), home.path()}, home.path()};
    RunControl run{ui};
    MarketData market;
    ProfileState profile{install.ProfilesDir()};
    EngineState engine;
    EngineContext ctx{run, market, engine};
};

TEST_F(DailyRiskTableTest, FillTableCountsTheBudgetLeftByDaysLeft) {
    struct Case {
        int32_t businessDaysLeft, days;
    };
    for (const Case c : {Case{5000, 4000}, Case{300, 300}, Case{0, 0}}) {
        SCOPED_TRACE(testing::Message() << "B " << c.businessDaysLeft << " days " << c.days);
        profile.UserParams.BusinessDaysLeft = c.businessDaysLeft;
        TArrayReal cum(static_cast<std::size_t>(c.days) + 1);
        for (int32_t d = 0; d <= c.days; ++d) cum[d] = d * 1e-5;
        // 0.777: entry 0 of an earlier table
        const TArrayReal table = FillTableDayRisk(cum, c.businessDaysLeft, 0.777);
        const double todayRisk = cum.back();
        const int32_t b = c.businessDaysLeft;
        ASSERT_EQ(table.size(), static_cast<std::size_t>(b) + 1);
        EXPECT_EQ(table[0], 0.777);
        for (int32_t i = 1; i <= b; ++i) {
            const int32_t passed = b - i;
            const double expected = passed <= c.days ? todayRisk - cum[passed] : 0.0;
            ASSERT_EQ(table[i], expected) << i;
        }
        if (b > 0) {
            EXPECT_EQ(table[b], todayRisk);
        }
    }
}

TEST_F(DailyRiskTableTest, FillTableEdgeEntries) {
    profile.UserParams.BusinessDaysLeft = 5000;
    TArrayReal cum(4001);
    for (int32_t d = 0; d <= 4000; ++d) cum[d] = d * 1e-5;
    TArrayReal table = FillTableDayRisk(cum, profile.UserParams.BusinessDaysLeft, 0);
    for (int32_t i = 1; i <= 1000; ++i) ASSERT_EQ(table[i], 0.0) << i;
    EXPECT_EQ(table[0], 0.0);
    EXPECT_EQ(table[4000], cum[4000] - cum[1000]);
    EXPECT_EQ(table[5000], cum[4000]);
    // With no gold days the first entry holds the last day's risk alone.
    table = FillTableDayRisk(cum, 4000, 0);
    EXPECT_EQ(table.size(), 4001u);
    EXPECT_EQ(table[1], cum[4000] - cum[3999]);
}

TEST_F(DailyRiskTableTest, DeathWeightsFollowTheYearsSinceTheLastBirthday) {
    struct Case {
        const char* name;
        double sinceBirthday;  // calendar days since the 60th birthday
        int32_t day;           // the one day with bankruptcies
        double weight;
    };
    const Case cases[] = {
        {"day 1, offset 0", 0, 1, 1.0},
        {"day 251, offset 0", 0, 251, 1.0},
        {"day 252, offset 0", 0, 252, 0.5},
        {"day 1, offset 250", 363, 1, 1.0},
        {"day 2, offset 250", 363, 2, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        profile.UserParams.DateOfBirth = Today - 21915 - c.sinceBirthday;
        backend.bankruptByDay.assign(301, 0);
        backend.bankruptByDay[c.day] = 40;
        const auto found = RealRisk(300);
        ASSERT_TRUE(found);
        EXPECT_DOUBLE_EQ(found->RealRisk, 40 * c.weight / 1000);
        EXPECT_DOUBLE_EQ(found->TodayRisk, 0.05 / c.weight);
    }
}

TEST_F(DailyRiskTableTest, FindRealRiskLogsProgressEveryHundredDaysAndOnTheLastDay) {
    backend.bankruptByDay.assign(251, 0);
    backend.bankruptByDay[50] = 10;
    backend.bankruptByDay[250] = 30;  // year 0 on day 250
    profile.SavedGroupRatios.fill(0.4);
    const auto found = RealRisk(250);
    ASSERT_TRUE(found);
    const std::vector<std::string> expected = {
        "Day: 100, Bankruptcy: 1.000, with ProbDeath: 1.000",
        "Day: 200, Bankruptcy: 1.000, with ProbDeath: 1.000",
        "Day: 250, Bankruptcy: 4.000, with ProbDeath: 4.000",
    };
    EXPECT_EQ(ProgressLines(), expected);
    EXPECT_EQ(ui.log.front(), "");
    EXPECT_DOUBLE_EQ(found->RealRisk, 0.04);
    EXPECT_DOUBLE_EQ(found->TodayRisk, 0.05);
    // The simulation walked the shares of the request.
    GroupArray asked{};
    asked.fill(0.4);
    EXPECT_EQ(backend.byDayShares, std::vector<GroupArray>{asked});
}

TEST_F(DailyRiskTableTest, CreateTableScalesTheCountsToTheTarget) {
    profile.UserParams.BusinessDaysLeft = 400;
    profile.SavedGroupRatios.fill(0.3);
    backend.bankruptByDay.assign(301, 0);
    backend.bankruptByDay[100] = 20;   // weight 1
    backend.bankruptByDay[300] = 20;   // year 1: weight 0.5
    const auto made = Table(300);
    ASSERT_TRUE(made);
    // weighted / N = 0.03, so Koef = 0.05 / 0.03.
    const double koef = 0.05 / (30.0 / 1000);
    EXPECT_NE(std::find(ui.log.begin(), ui.log.end(), "Koef = 1.6667"), ui.log.end());
    const std::vector<std::string> progress = ProgressLines();
    ASSERT_EQ(progress.size(), 6u);
    EXPECT_EQ(progress[0], "Day: 100, Bankruptcy: 2.000, with ProbDeath: 2.000");
    EXPECT_EQ(progress[2], "Day: 300, Bankruptcy: 4.000, with ProbDeath: 3.000");
    EXPECT_EQ(progress[5], "Day: 300, Bankruptcy: 6.667, with ProbDeath: 5.000");

    const TArrayReal& t = made->Table;
    ASSERT_EQ(t.size(), 401u);
    const double todayRisk = 40 * koef / 1000;
    EXPECT_DOUBLE_EQ(made->TodayRisk, todayRisk);
    // The death-weighted risk of the shares, before the scaling (the first pass's last line).
    EXPECT_DOUBLE_EQ(made->RealRisk, 30.0 / 1000);
    EXPECT_DOUBLE_EQ(t[400], todayRisk);
    EXPECT_DOUBLE_EQ(t[300], todayRisk - 20 * koef / 1000);  // 100 days passed, day 100's share spent
    EXPECT_DOUBLE_EQ(t[101], todayRisk - 20 * koef / 1000);  // day 300 still ahead
    EXPECT_EQ(t[100], 0.0);
    EXPECT_EQ(t[99], 0.0);
    EXPECT_EQ(backend.byDayShares, std::vector<GroupArray>{profile.SavedGroupRatios});

    // One table line per entry, from the highest index down.
    const auto first = std::find(ui.log.begin(), ui.log.end(), "Day: 400 , Risk: 6.6667 ");
    ASSERT_NE(first, ui.log.end());
    EXPECT_EQ(ui.log.end() - first, 401);
    EXPECT_EQ(ui.log.back(), "Day: 0 , Risk: 0.0000 ");
    // Entry 0 is the old table's, which nothing rewrites.
    const auto kept = Table(300, 0.25);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->Table[0], 0.25);
}

TEST_F(DailyRiskTableTest, NoWeightedBankruptcyKeepsEverythingAndWritesNothing) {
    struct Case {
        const char* name;
        int32_t days;
        int32_t bankruptDay;  // 0: none
        double laterWeight;
    };
    const Case cases[] = {
        {"no bankrupt path", 300, 0, 0.25},
        {"no days", 0, 0, 0.25},
        {"bankruptcies only where the weight is 0", 300, 280, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::fill(market.ProbDeathTables[60].begin() + 1, market.ProbDeathTables[60].end(), c.laterWeight);
        backend.bankruptByDay.assign(static_cast<std::size_t>(c.days) + 1, 0);
        if (c.bankruptDay > 0) backend.bankruptByDay[c.bankruptDay] = 5;
        profile.UserParams.BusinessDaysLeft = 400;
        ui.log.clear();
        EXPECT_FALSE(RealRisk(c.days));
        EXPECT_FALSE(Table(c.days));
        EXPECT_NE(std::find_if(ui.log.begin(), ui.log.end(),
                               [](const std::string& l) { return l.rfind("No bankruptcy with a death weight", 0) == 0; }),
                  ui.log.end());
    }
}

TEST_F(DailyRiskTableTest, AgeOrHorizonWithoutWeightsRefusesBeforeSimulating) {
    struct Case {
        const char* name;
        double dateOfBirth;
        int32_t days;
    };
    const Case cases[] = {
        {"age 14", Today - 14 * 365.25 - 10, 100},
        {"age 85", Today - 85 * 365.25 - 10, 100},
        {"horizon past the table", Today - 21915, 40 * 252},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        profile.UserParams.DateOfBirth = c.dateOfBirth;
        backend.simulateByDayCalls = 0;
        ui.log.clear();
        EXPECT_FALSE(RealRisk(c.days));
        EXPECT_FALSE(Table(c.days));
        EXPECT_EQ(backend.simulateByDayCalls, 0);
        ASSERT_EQ(ui.log.size(), 2u);
        EXPECT_FALSE(ui.log[0].empty());
    }
}

TEST_F(DailyRiskTableTest, StopDuringTheSimulationLeavesNoResult) {
    backend.bankruptByDay.assign(301, 0);
    backend.bankruptByDay[10] = 5;
    run.AppClosing = true;
    profile.UserParams.BusinessDaysLeft = 400;
    EXPECT_FALSE(RealRisk(300));
    EXPECT_FALSE(Table(300));
    EXPECT_TRUE(ProgressLines().empty());
}

}  // namespace
}  // namespace morv
