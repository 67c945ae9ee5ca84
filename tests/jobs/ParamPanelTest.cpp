#include "jobs/ParamPanel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "PanelFixture.h"
#include "model/Dates.h"
#include "model/Format.h"
#include "model/Installation.h"
#include "model/Params.h"
#include "model/ProfileState.h"
#include "model/RunControl.h"
#include "support/RecordingFrontEnd.h"
#include "support/TempDir.h"

namespace morv {
namespace {

// The value of a read that must not be refused.
bool ReadValue(const Outcome<bool>& read) {
    EXPECT_TRUE(read) << read.Refused().Message();
    return read && read.Value();
}

using test::PanelTest;
using test::RecordingFrontEnd;
const double Today = test::PanelToday;

const std::vector<std::string> NoNeedLines = {
    "You will never be broke.", "Your gold assets are enough for the rest of your life.",
    "Invest all your stock money to UPRO and have fun.", "YOU DON'T NEED MORV."};

TEST(FieldChecks, MessagesOfTheFirstFailedStep) {
    struct Case {
        std::string text, name;
        int32_t bound;
        std::optional<std::string> message;
    };
    const Case cases[] = {
        {"", "Gold", -1, "Field Gold can not be empty!"},
        {"abc", "Stocks", 0, "Field Stocks should have a numeric value!"},
        {" ", "Stocks", 0, "Field Stocks should have a numeric value!"},
        {"-2147483648", "Stocks", 0, "Field Stocks should have a numeric value!"},
        {"0", "Stocks", 0, "Field Stocks should be greater then 0!"},
        {"0", "Gold", -1, std::nullopt},
        {"-1", "Gold", -1, "Field Gold should be greater then -1!"},
        {"999", "Number of Simulations", 999, "Field Number of Simulations should be greater then 999!"},
        {"1000", "Number of Simulations", 999, std::nullopt},
        {"0.01", "Monthly Expences", 0, std::nullopt},
        {"1,5", "Monthly Expences", 0, "Field Monthly Expences should have a numeric value!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("'" + c.text + "' " + c.name);
        EXPECT_EQ(CheckNumberAboveText(c.text, c.name, c.bound), c.message);
    }
    EXPECT_EQ(CheckNotEmptyText("  ", "Screen Name"), std::nullopt);
    EXPECT_EQ(CheckNotEmptyText("", "Screen Name"), "Field Screen Name can not be empty!");
}

TEST_F(PanelTest, CalcFieldChecksStopAtTheFirstFailure) {
    struct Case {
        const char* name;
        CalcFieldTexts f;
        std::vector<std::string> messages;
    };
    const CalcFieldTexts good{"6000", "0", "20", "1000", "50000"};
    auto with = [&](auto change) {
        CalcFieldTexts f = good;
        change(f);
        return f;
    };
    const Case cases[] = {
        {"all good", good, {}},
        {"stocks and gold", with([](CalcFieldTexts& f) { f.Stocks = "0"; f.Gold = "-1"; }),
         {"Field Stocks should be greater then 0!"}},
        {"gold", with([](CalcFieldTexts& f) { f.Gold = "-1"; }), {"Field Gold should be greater then -1!"}},
        {"expenses", with([](CalcFieldTexts& f) { f.MonthlyExpences = "0"; }),
         {"Field Monthly Expences should be greater then 0!"}},
        {"sims", with([](CalcFieldTexts& f) { f.NumSim = "999"; }),
         {"Field Number of Simulations should be greater then 999!"}},
        {"sims too many", with([](CalcFieldTexts& f) { f.NumSim = "214748365"; }), {NumSimTooLargeText()}},
        {"sims as large as allowed", with([](CalcFieldTexts& f) { f.NumSim = "214748364"; }), {}},
        {"wipe-out", with([](CalcFieldTexts& f) { f.UPROBankr = "0"; }), {"Field UPRO Daily Fail should be greater then 0!"}},
        {"sims not whole", with([](CalcFieldTexts& f) { f.NumSim = "1500.5"; }),
         {"Field Number of Simulations should be a whole number!"}},
        {"wipe-out beyond 32 bits", with([](CalcFieldTexts& f) { f.UPROBankr = "2147483648"; }),
         {"Field UPRO Daily Fail should not be greater then 2147483647!"}},
        {"stocks beyond any portfolio", with([](CalcFieldTexts& f) { f.Stocks = "1e13"; }),
         {"Field Stocks should not be greater then 1000000000000!"}},
        {"gold for more days than a count holds", with([](CalcFieldTexts& f) { f.Gold = "1e12"; }),
         {DerivedParamsProblem(20, 1e12)->message}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.messages.clear();
        EXPECT_EQ(CheckCalcFields(ui, c.f), c.messages.empty());
        EXPECT_EQ(Messages(), c.messages);
    }
}

TEST_F(PanelTest, ReadFailsSilentlyOnAFigureThatIsNoNumber) {
    struct Case {
        const char* name;
        void (*change)(PanelTexts&);
    };
    const Case cases[] = {
        {"gold -1", [](PanelTexts& t) { t.Gold = "-1"; }},
        {"empty stocks", [](PanelTexts& t) { t.Stocks = ""; }},
        {"letters in the wipe-out chance", [](PanelTexts& t) { t.UPROBankr = "x"; }},
        {"sims -1", [](PanelTexts& t) { t.NumSim = "-1"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PanelTexts t = Panel();
        c.change(t);
        const PanelTexts before = t;
        profile.UserParams.StocksCapital = 1234;
        EXPECT_FALSE(ReadValue(ReadParamPanel(ui, profile, t)));
        EXPECT_EQ(profile.UserParams.StocksCapital, 1234);
        EXPECT_EQ(t.TotalBankroll, before.TotalBankroll);
        EXPECT_FALSE(t.TodayRisk);
        EXPECT_TRUE(ui.log.empty());
        EXPECT_TRUE(ui.messages.empty());
    }
}

TEST_F(PanelTest, ReadTakesTodaysRiskFromTheTable) {
    PanelTexts t = Panel();
    t.NumSim = "1.5";
    t.UPROBankr = "2.5";
    t.Gold = "1000.5";
    profile.TableDayRisk.assign(20000, 0.0);
    for (std::size_t i = 0; i < profile.TableDayRisk.size(); ++i) profile.TableDayRisk[i] = i * 1e-6;
    // The folder chosen stays the profile, whatever screen name the parameters hold.
    profile.CurrentProfile = "Carol copy";
    ASSERT_TRUE(ReadValue(ReadParamPanel(ui, profile, t)));
    const TParameter& p = profile.UserParams;
    EXPECT_EQ(p.NumSim, 25000);
    EXPECT_EQ(p.UPROBankr, 50000);
    EXPECT_EQ(p.TotalBankroll, 7000.5);
    EXPECT_EQ(t.TotalBankroll, "7000.5");
    EXPECT_TRUE(p.AdvancedUser);
    EXPECT_FALSE(p.IsBankruptcy);
    EXPECT_EQ(profile.CurrentProfile, "Carol copy");
    EXPECT_EQ(p.TodayRisk, profile.TableDayRisk[p.BusinessDaysLeft]);
    EXPECT_EQ(t.TodayRisk, FormatFixed(p.TodayRisk * 100, 2));
    EXPECT_EQ(t.BusinessDaysLeft, std::to_string(p.BusinessDaysLeft));
    EXPECT_EQ(t.TodayDayLeft, std::to_string(p.TodayDayLeft));
    EXPECT_LT(p.TodayDayLeft, p.BusinessDaysLeft);
}

TEST_F(PanelTest, ReadWithoutTableLogsAndKeepsTodaysRisk) {
    PanelTexts t = Panel();
    EXPECT_FALSE(ReadValue(ReadParamPanel(ui, profile, t)));
    EXPECT_EQ(ui.log, (std::vector<std::string>{"", "Today Risk not finded.", "First of all create Table Day Risk."}));
    EXPECT_EQ(profile.UserParams.TodayRisk, 0.0321);
    EXPECT_FALSE(t.TodayRisk);
    EXPECT_EQ(profile.UserParams.StocksCapital, 6000);  // the parameters were read all the same

    // A table one entry too short for today's count does not hold it either.
    ui.log.clear();
    profile.TableDayRisk.assign(static_cast<std::size_t>(profile.UserParams.BusinessDaysLeft), 0.01);
    EXPECT_FALSE(ReadValue(ReadParamPanel(ui, profile, t)));
    EXPECT_EQ(ui.log.size(), 3u);
}

TEST_F(PanelTest, ReadWithGoldForTheRestOfLife) {
    PanelTexts t = Panel();
    t.Gold = "10000000";
    profile.TableDayRisk.assign(20000, 0.01);
    EXPECT_FALSE(ReadValue(ReadParamPanel(ui, profile, t)));
    EXPECT_EQ(ui.log, NoNeedLines);
    EXPECT_EQ(profile.UserParams.TodayDayLeft, 0);
    EXPECT_EQ(t.TodayDayLeft, "0");
    EXPECT_EQ(profile.UserParams.TodayRisk, 0.0321);
}

TEST_F(PanelTest, ReadOnTheLastDayOfTheHorizon) {
    PanelTexts t = Panel();
    t.PickerDate = profile.UserParams.DateOfBirth + 31046;
    profile.TableDayRisk = {0.004, 0.005};
    ASSERT_TRUE(ReadValue(ReadParamPanel(ui, profile, t)));
    EXPECT_EQ(profile.UserParams.BusinessDaysLeft, 0);
    EXPECT_EQ(profile.UserParams.TodayDayLeft, 0);
    EXPECT_EQ(profile.UserParams.TodayRisk, 0.004);
    EXPECT_EQ(t.TodayRisk, "0.40");
}

// Expenses or dates that give no day counts refuse the read with the reason, and the day counts'
// texts stay as they were; the show of the panel refuses the same way.
TEST_F(PanelTest, ReadWithoutDayCountsIsRefused) {
    struct Case {
        const char* name;
        void (*change)(PanelTexts&);
        std::string text, key;
    };
    const Case cases[] = {
        {"zero expenses", [](PanelTexts& t) { t.MonthlyExpences = "0"; }, "Field Monthly Expences should be greater then 0!",
         "MonthlyExpences"},
        {"a date beyond any day count", [](PanelTexts& t) { t.PickerDate = 1e12; }, "Invalid floating point operation",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PanelTexts t = Panel();
        t.BusinessDaysLeft = "12";
        t.TodayDayLeft = "7";
        c.change(t);
        for (bool newTable : {false, true}) {
            const Outcome<bool> read =
                newTable ? ReadParamPanelForNewTable(ui, profile, t) : ReadParamPanel(ui, profile, t);
            ASSERT_FALSE(read);
            EXPECT_EQ(read.Refused().Message(), c.text);
            EXPECT_EQ(read.Refused().Key, c.key);
            EXPECT_EQ(t.BusinessDaysLeft, "12");
            EXPECT_EQ(t.TodayDayLeft, "7");
            EXPECT_FALSE(t.TodayRisk);
        }
        TParameter p = profile.UserParams;
        p.MonthlyExpences = ParseReal(t.MonthlyExpences).value_or(-1);
        const Outcome<PanelView> shown = ShowParamPanel(run, p, t.PickerDate);
        ASSERT_FALSE(shown);
        EXPECT_EQ(shown.Refused().Message(), c.text);
    }
}

TEST_F(PanelTest, ShowPutsTheParametersIntoTheTexts) {
    TParameter& p = profile.UserParams;
    p.StocksCapital = 6000;
    p.GoldCapital = 2500.25;
    p.MonthlyExpences = 20.5;
    p.NumSim = 30000;
    p.UPROBankr = 40000;
    p.AdvancedUser = true;
    p.IsBankruptcy = false;
    const double pickerBefore = Today - 100;
    const Outcome<PanelView> shown = ShowParamPanel(run, profile.UserParams, pickerBefore);
    ASSERT_TRUE(shown);
    const PanelView& v = shown.Value();
    EXPECT_EQ(v.ScreenName, "Carol");
    EXPECT_EQ(v.TodayRisk, "3.21");
    EXPECT_EQ(v.Stocks, "6000");
    EXPECT_EQ(v.Gold, "2500.25");
    EXPECT_EQ(v.TotalBankroll, "8500.25");
    EXPECT_EQ(v.MonthlyExpences, "20.5");
    EXPECT_EQ(v.NumSim, "30000");
    EXPECT_EQ(v.UPROBankr, "40000");
    EXPECT_TRUE(v.Advanced);
    EXPECT_FALSE(v.Bankruptcy);
    EXPECT_EQ(v.PickerMin, p.StartDate);
    EXPECT_EQ(v.PickerMax, p.DateOfBirth + 31046);
    EXPECT_EQ(v.PickerDate, Today);
    // The derived values belong to the date the picker showed before.
    TParameter expected = p;
    ASSERT_TRUE(CalcDerivedParams(expected, pickerBefore));
    EXPECT_EQ(v.BusinessDaysLeft, std::to_string(expected.BusinessDaysLeft));
    EXPECT_EQ(v.TodayDayLeft, std::to_string(expected.TodayDayLeft));
}

TEST_F(PanelTest, NewUserDefaultsPass) {
    NewUserTexts f = Wizard();
    ASSERT_TRUE(ReadValue(ReadNewUserFields(run, profile, f)));
    const TParameter& p = profile.UserParams;
    EXPECT_EQ(p.TodayDayLeft, p.BusinessDaysLeft);
    EXPECT_GT(p.BusinessDaysLeft, 0);
    EXPECT_EQ(p.TargetRisk, 0.05);
    EXPECT_EQ(p.TodayRisk, 0.05);
    EXPECT_EQ(p.NumSim, 100000);
    EXPECT_EQ(profile.CurrentProfile, "Dave");
    EXPECT_EQ(f.TotalBankroll, "6000");
    EXPECT_EQ(f.TodayDayLeft, f.BusinessDaysLeft);
    EXPECT_TRUE(ui.log.empty());
}

TEST_F(PanelTest, NewUserRiskBounds) {
    struct Case {
        std::string risk;
        std::vector<std::string> log;
        double target;
    };
    const std::string between = "Your Risk should be beetween 1% - 99%";
    const Case cases[] = {
        {"0", {"Your Risk is too small.", between}, 0},
        {"0.5", {"Your Risk is too small.", between}, 0.005},
        {"1", {}, 0.01},
        {"99", {}, 0.99},
        {"99.5", {"Your Risk is too big.", between}, 0.995},
        {"100", {"Your Risk is too big.", between}, 1},
        {"abc", {}, 0.05},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.risk);
        ui.log.clear();
        NewUserTexts f = Wizard();
        f.TargetRisk = c.risk;
        EXPECT_EQ(ReadValue(ReadNewUserFields(run, profile, f)), c.log.empty());
        EXPECT_EQ(ui.log, c.log);
        EXPECT_DOUBLE_EQ(profile.UserParams.TargetRisk, c.target);
        // A new table is made for the target profile.ini holds, which is refused the same way.
        ui.log.clear();
        PanelTexts t = Panel();
        EXPECT_EQ(ReadValue(ReadParamPanelForNewTable(ui, profile, t)), c.log.empty());
        EXPECT_EQ(ui.log, c.log);
    }
}

TEST_F(PanelTest, NewUserWithGoldForTheRestOfLife) {
    NewUserTexts f = Wizard();
    f.Gold = "10000000";
    EXPECT_FALSE(ReadValue(ReadNewUserFields(run, profile, f)));
    EXPECT_EQ(ui.log, NoNeedLines);
    EXPECT_EQ(profile.UserParams.TodayDayLeft, 0);
    EXPECT_EQ(f.TodayDayLeft.front(), '-');
}

TEST_F(PanelTest, NewUserFieldChecks) {
    struct Case {
        const char* name;
        void (*change)(NewUserTexts&);
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"defaults", [](NewUserTexts&) {}, {}},
        {"no name", [](NewUserTexts& f) { f.ScreenName = ""; }, {"Field Screen Name can not be empty!"}},
        {"risk 0", [](NewUserTexts& f) { f.TargetRisk = "0"; }, {"Field Target Risk should be greater then 0!"}},
        {"gold 0 passes", [](NewUserTexts& f) { f.Gold = "0"; }, {}},
        {"999 simulations", [](NewUserTexts& f) { f.NumSim = "999"; },
         {"Field Number of Simulations should be greater then 999!"}},
        {"1000 simulations", [](NewUserTexts& f) { f.NumSim = "1000"; }, {}},
        {"ten billion simulations", [](NewUserTexts& f) { f.NumSim = "10000000000"; }, {NumSimTooLargeText()}},
        {"wipe-out never", [](NewUserTexts& f) { f.UPROBankr = "0"; }, {"Field UPRO Daily Fail should be greater then 0!"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.messages.clear();
        NewUserTexts f = Wizard();
        c.change(f);
        EXPECT_EQ(CheckNewUserFields(ui, f), c.messages.empty());
        EXPECT_EQ(Messages(), c.messages);
    }
}

TEST_F(PanelTest, NewScreenNameMustBeFreeAndAFolderName) {
    profile.ProfileList = {"Erin", "Frank"};
    struct Case {
        std::string name;
        bool ok;
    };
    for (const Case& c : {Case{"Frank", false}, Case{"frank", true}, Case{"Gina", true}, Case{"a/b", false},
                          Case{"..", false}, Case{"   ", false}}) {
        SCOPED_TRACE(c.name);
        ui.messages.clear();
        EXPECT_EQ(CheckNewScreenName(install, ui, profile, c.name), c.ok);
        EXPECT_EQ(ui.messages.size(), c.ok ? 0u : 1u);
    }
    ui.messages.clear();
    CheckNewScreenName(install, ui, profile, "Erin");
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Your screenname already exists. Please choose another."}));
}

// The list is read once at start-up and leaves out hidden entries and plain files: what is in the
// Profiles folder itself decides, so no entry there is ever written over.
TEST_F(PanelTest, NewScreenNameIsCheckedAgainstTheFolderItself) {
    namespace fs = std::filesystem;
    const std::string taken = "Your screenname already exists. Please choose another.";
    profile.ProfileList = {"Erin"};
    home.Write("Profiles/Later/profile.ini", "made after the list was read");
    home.Write("Profiles/notes", "a plain file");
    home.Write("Profiles/.hidden/profile.ini", "a hidden folder");
    fs::create_symlink(home / "nowhere", home / "Profiles/Dangling");
    struct Case {
        std::string name;
        std::optional<std::string> message;
    };
    for (const Case& c : {Case{"Later", taken}, Case{"notes", taken}, Case{"Dangling", taken},
                          Case{".hidden", "A screen name can not begin with \".\"."}, Case{"Free", std::nullopt}}) {
        SCOPED_TRACE(c.name);
        ui.messages.clear();
        EXPECT_EQ(CheckNewScreenName(install, ui, profile, c.name), !c.message);
        EXPECT_EQ(Messages(), c.message ? std::vector<std::string>{*c.message} : std::vector<std::string>{});
    }
}

}  // namespace
}  // namespace morv
