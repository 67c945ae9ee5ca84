#include <gtest/gtest.h>

#include "market/MarketData.h"
#include "market/Mortality.h"
#include "model/Dates.h"
#include "model/Installation.h"
#include "model/ProfileState.h"
#include "model/RunControl.h"
#include "support/RecordingFrontEnd.h"
#include "support/TempDir.h"

namespace morv {
namespace {

class ProbDeathFiles : public ::testing::Test {
protected:
    test::TempDir home;
    test::RecordingFrontEnd ui;
    Installation install{DataFolders{home.path(), home.path()}, home.path()};
    MarketData market;
};

TEST_F(ProbDeathFiles, ReadsEachAgeInFileOrder) {
    for (int age = 15; age <= 84; ++age) home.Write("Prob_Death/" + std::to_string(age) + ").txt", "1\r\n0.5\r\n");
    home.Write("Prob_Death/84).txt", "0.95\r\n0.90\r\n");
    LoadProbDeath(install, ui, market);
    EXPECT_EQ(market.ProbDeathTables[84], (TArrayReal{0.95, 0.90}));
    EXPECT_EQ(market.ProbDeathTables[15], (TArrayReal{1, 0.5}));
    EXPECT_TRUE(market.ProbDeathTables[14].empty());
    EXPECT_TRUE(ui.mainLog.empty());
}

TEST_F(ProbDeathFiles, WholeFolderMissingLogsEveryAgeInOrder) {
    LoadProbDeath(install, ui, market);
    ASSERT_EQ(ui.mainLog.size(), 70u);
    for (int age = 15; age <= 84; ++age) {
        SCOPED_TRACE(age);
        EXPECT_EQ(ui.mainLog[age - 15],
                  "File " + (install.ProbDeathDir() / (std::to_string(age) + ").txt")).string() + " not found.");
        EXPECT_TRUE(market.ProbDeathTables[age].empty());
    }
}

// A table with a line that is not a survival probability is left empty, so no weight is ever
// taken from it; the log names the file and the line.
TEST_F(ProbDeathFiles, DamagedTableIsLeftEmptyAndNamesItsLine) {
    struct Case {
        std::string text;
        std::string problem;
    } cases[] = {
        {"0.99\r\n0.98\r\nx\r\n0.96\r\n", "line 3: \"x\" is not a number"},
        {"0.99\r\n\r\n0.97\r\n", "line 2: \"\" is not a number"},
        {"0.99\r\n5\r\n", "line 2: the survival probability 5 is outside 0 to 1"},
        {"-1\r\n", "line 1: the survival probability -1 is outside 0 to 1"},
        {"0.99\r\n1e400\r\n", "line 2: \"1e400\" is not a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.problem);
        ui.mainLog.clear();
        const auto file = home.Write("Prob_Death/40).txt", c.text);
        home.Write("Prob_Death/41).txt", "0.99\r\n0.97\n1");
        LoadProbDeath(install, ui, market);
        EXPECT_TRUE(market.ProbDeathTables[40].empty());
        EXPECT_EQ(market.ProbDeathTables[41], (TArrayReal{0.99, 0.97, 1}));
        ASSERT_EQ(ui.mainLog.size(), 69u);
        EXPECT_EQ(ui.mainLog[40 - 15], file.string() + " " + c.problem + ".");
        // The refusal stays with the market, so a calculation for that age names the file too.
        ASSERT_TRUE(market.ProbDeathRefusal[40].has_value());
        EXPECT_EQ(market.ProbDeathRefusal[40]->File, file);
        EXPECT_FALSE(market.ProbDeathRefusal[41].has_value());
        std::string error;
        const double birth = EncodeDate(1970, 6, 1);
        EXPECT_FALSE(DeathWeight::For(market, birth + 40 * 365.25 + 100, birth, 1, error));
        EXPECT_EQ(error, "No mortality table for age 40: " + file.string() + " " + c.problem + ".");
    }
    // A table mended since is read again, and no longer named as refused.
    home.Write("Prob_Death/40).txt", "0.99\r\n");
    LoadProbDeath(install, ui, market);
    EXPECT_FALSE(market.ProbDeathRefusal[40].has_value());
    EXPECT_EQ(market.ProbDeathTables[40], TArrayReal{0.99});
}

// Tables whose value for year k is 1 - k / 100, so a weight names its year.
std::vector<TArrayReal> Tables(std::size_t years) {
    std::vector<TArrayReal> t(85);
    for (int age = 15; age <= 84; ++age)
        for (std::size_t k = 0; k < years; ++k) t[age].push_back(1 - k / 100.0);
    return t;
}

TEST(DeathWeight, BornFortyYearsAndHundredDaysAgo) {
    const auto tables = Tables(50);
    const double birth = EncodeDate(1970, 6, 1);
    const double today = birth + 40 * 365.25 + 100;
    std::string error;
    const auto w = DeathWeight::For(tables, today, birth, 1000, error);
    ASSERT_TRUE(w) << error;
    EXPECT_EQ(w->Age(), 40);
    EXPECT_EQ(w->Offset(), 69);
    struct Case {
        int32_t day, year;
    } cases[] = {{1, 0}, {182, 0}, {183, 1}, {433, 1}, {434, 2}, {685, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.day);
        EXPECT_EQ(w->YearOf(c.day), c.year);
        EXPECT_DOUBLE_EQ((*w)(c.day), 1 - c.year / 100.0);
    }
}

TEST(DeathWeight, NoWeightOutsideTheTables) {
    const double birth = EncodeDate(1950, 1, 1);
    struct Case {
        const char* name;
        std::size_t years;  // length of every table
        double lived;       // days since birth
        int32_t days;
        const char* error;  // empty: a weight exists
    } cases[] = {
        {"too young", 50, 12 * 365.25 + 3, 100, "No mortality table for age 12."},
        {"past the horizon", 50, 85 * 365.25, 1, "No mortality table for age 85."},
        {"born in the future", 50, -10, 1, "No mortality table for age 0."},
        {"last year of the table", 3, 80 * 365.25, 753, ""},
        {"one day beyond the table", 3, 80 * 365.25, 754,
         "The mortality table of age 80 ends before business day 754."},
        {"no business days at all", 3, 80 * 365.25, 0, ""},
        {"empty table", 0, 40 * 365.25, 1, "No mortality table for age 40."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto tables = Tables(c.years);
        std::string error;
        const auto w = DeathWeight::For(tables, birth + c.lived, birth, c.days, error);
        EXPECT_EQ(w.has_value(), *c.error == 0);
        if (*c.error) {
            EXPECT_EQ(error, c.error);
        }
    }
}

TEST(DeathWeight, FromTheRunsDayTheProfilesBirthAndTheMarketsTables) {
    test::RecordingFrontEnd ui;
    RunControl run(ui);
    MarketData market;
    ProfileState profile("/nonexistent");
    market.ProbDeathTables = Tables(50);
    profile.UserParams.DateOfBirth = EncodeDate(1970, 6, 1);
    run.NowSource = [&] { return profile.UserParams.DateOfBirth + 40 * 365.25 + 100 + 0.75; };
    std::string error;
    const auto w = DeathWeight::For(run, market, profile, 500, error);
    ASSERT_TRUE(w) << error;
    EXPECT_EQ(w->Offset(), 69);
}

TEST(WeightedPass, SumsBusinessDaysOneToDays) {
    const auto tables = Tables(50);
    const double birth = EncodeDate(1970, 6, 1);
    std::string error;
    const auto w = DeathWeight::For(tables, birth + 40 * 365.25 + 100, birth, 500, error);
    ASSERT_TRUE(w);
    TArrayInt bankrupt(501, 0);
    bankrupt[0] = 1000;  // day 0 is today: never counted
    bankrupt[1] = 2;
    bankrupt[182] = 3;
    bankrupt[183] = 4;
    bankrupt[434] = 5;
    const WeightedSums sums = WeightedPass(bankrupt, 500, *w);
    EXPECT_EQ(sums.total, 14);
    EXPECT_DOUBLE_EQ(sums.weighted, 2 * 1.0 + 3 * 1.0 + 4 * 0.99 + 5 * 0.98);

    const WeightedSums firstDays = WeightedPass(bankrupt, 182, *w);
    EXPECT_EQ(firstDays.total, 5);
    EXPECT_DOUBLE_EQ(firstDays.weighted, 5.0);
}

}  // namespace
}  // namespace morv
