// The profile "Demo" the build makes in the bundled installation: it loads, opens on every day
// from its start to its 85th birthday, and gives today's advice.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "CliRun.h"
#include "cli/CliErrors.h"
#include "cli/ProfileCase.h"
#include "model/RatioArchive.h"
#include "jobs/ParamPanel.h"
#include "market/MarketData.h"
#include "market/SnP500.h"
#include "model/Dates.h"
#include "model/Format.h"
#include "model/FrontEnd.h"
#include "model/Installation.h"
#include "model/ProfileState.h"
#include "model/ProfileStore.h"
#include "model/RunControl.h"
#include "support/TempDir.h"

namespace morv::test {
namespace {

namespace fs = std::filesystem;

// The first day users of the bundled installation log in.
const double FirstLoginDay = EncodeDate(2026, 12, 20);

// The data the profile needs and the Demo folder, copied, so the tests never touch the build.
class DemoProfileTest : public ::testing::Test {
protected:
    TempDir home;
    NullFrontEnd none;
    Installation install{DataFolders{home.path(), home.path()}, home.path()};

    void SetUp() override {
        const fs::path install = MORV_INSTALL_DIR;
        ASSERT_TRUE(fs::is_regular_file(install / "Profiles" / "Demo" / "profile.ini"));
        for (const char* item : {"SNP_500.txt", "price_i.txt", "Prices", "Prob_Death", "Profiles"})
            fs::copy(install / item, home / item, fs::copy_options::recursive);
    }

    // The stored parameters, read as a login reads them.
    TParameter Stored() {
        ProfileState profile(install.ProfilesDir());
        profile.CurrentProfile = "Demo";
        EXPECT_TRUE(LoadProfile(none, profile).Ok());
        return profile.UserParams;
    }
};

TEST_F(DemoProfileTest, HoldsTheParametersOfItsFirstCalculation) {
    const TParameter p = Stored();
    EXPECT_EQ(p.ScreenName, "Demo");
    EXPECT_EQ(FormatDateDMY(p.DateOfBirth), "15.06.1960");
    EXPECT_DOUBLE_EQ(p.TargetRisk, 0.05);
    EXPECT_EQ(p.StocksCapital, 1000000);
    EXPECT_EQ(p.GoldCapital, 200000);
    EXPECT_EQ(p.MonthlyExpences, 3000);
    // Started before the first login, so the date picker accepts that day.
    EXPECT_LE(p.StartDate, FirstLoginDay);
    EXPECT_GT(p.TodayRisk, 0);

    ProfileState profile(install.ProfilesDir());
    profile.CurrentProfile = "Demo";
    ASSERT_TRUE(LoadArchiveRatio(profile.ProfileDir(), profile.GroupRatios));
    for (double r : profile.GroupRatios) {
        EXPECT_GE(r, 0);
        EXPECT_LE(r, 1);
    }
}

// A login on each day: the profile opens and today's risk is found in its table, or, outside
// its dates, it is refused.
TEST_F(DemoProfileTest, OpensFromItsStartToItsEightyFifthBirthday) {
    const TParameter p = Stored();
    const double end = p.DateOfBirth + 31046;
    struct Case {
        const char* name;
        double day;
        bool opens;
    } cases[] = {
        {"start", p.StartDate, true},
        {"first login", FirstLoginDay, true},
        {"three years on", FirstLoginDay + 3 * 365, true},
        {"day before start", p.StartDate - 1, false},
        {"after the 85th birthday", end + 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RunControl run(none);
        run.NowSource = [day = c.day] { return day + 0.5; };
        MarketData market;
        ProfileState profile(install.ProfilesDir());
        if (!c.opens) {
            EXPECT_THROW(cli::LoadProfilePanel(install, run, market, profile, "Demo"), cli::RequestRefused);
            continue;
        }
        PanelTexts panel = cli::LoadProfilePanel(install, run, market, profile, "Demo");
        const Outcome<bool> read = ReadParamPanel(none, profile, panel);
        ASSERT_TRUE(read && read.Value())
            << "no risk for " << profile.UserParams.BusinessDaysLeft << " days left";
        EXPECT_GT(profile.UserParams.TodayRisk, 0);
    }
}

TEST_F(DemoProfileTest, AdvisesTheRatioOfTheNewestDaysGroup) {
    MarketData market;
    ProfileState profile(install.ProfilesDir());
    profile.CurrentProfile = "Demo";
    LoadSnP500(install, market, std::floor(SystemNow()));
    ASSERT_TRUE(LoadArchiveRatio(profile.ProfileDir(), profile.GroupRatios));
    ASSERT_GE(market.SnP500Data.size(), 2u);
    const int32_t group = market.SnP500Data.back().Group;

    const CliResult r = RunMorvCli({"--home", home.path().string(), "advise", "--profile", "Demo"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "Today's Volatility Group: " + std::to_string(group + 1) + "\nToday's UPRO percent: " +
                         FormatFixed(profile.GroupRatios[group] * 100, 2) + " %\n");
}

}  // namespace
}  // namespace morv::test
