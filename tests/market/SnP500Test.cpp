/*
 * Checks the S&P 500 history in two layers: days appended one by one in memory, then the text file
 * they are saved to and loaded from. Appending derives a day's ratio, volatility, mean and group
 * from its close and the days before it, so the order of the calls decides the numbers. The file
 * tests share one temporary folder and one market object per test, and go through load, save or
 * both. A refused load leaves a damage mark in the market object, and a later save obeys it by
 * leaving the file alone.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <filesystem>

#include "market/MarketData.h"
#include "market/SnP500.h"
#include "market/VolGroups.h"
#include "model/AtomicFile.h"
#include "model/Dates.h"
#include "model/Installation.h"
#include "model/RunControl.h"
#include "support/RecordingFrontEnd.h"
#include "support/TempDir.h"

namespace morv {
namespace {

// Each test gets a new fixture object, hence its own folder and an empty history.
class SnP500File : public ::testing::Test {
protected:
    // Members are built in the order they are declared: install takes its paths from home and run
    // takes ui, so both of those must stay above their users.
    test::TempDir home;
    test::RecordingFrontEnd ui;
    Installation install{DataFolders{home.path(), home.path()}, home.path()};
    RunControl run{ui};
    MarketData market;
};

// The second day traced: 1250.00 / 1234.56 = 1.012507, so Diff is 1.25 %. Its distance from the
// reference ratio 1.0006825 is 0.011824, and the mean with the first day's 0.0006825 is 0.006253.
TEST(AddSnP500Day, WorkedExampleOfTwoDays) {
    std::vector<TSnP500Day> days;
    AddSnP500Day(days, EncodeDate(2012, 1, 3), 1234.56);
    AddSnP500Day(days, EncodeDate(2012, 1, 4), 1250.00);
    ASSERT_EQ(days.size(), 2u);
    EXPECT_EQ(SnP500Line(days[0]),
              " Date=03.01.2012; Close=1234.56; Diff=0.00; Volat=0.000682; 12VolAv=0.000682; Group=1;");
    EXPECT_EQ(SnP500Line(days[1]),
              " Date=04.01.2012; Close=1250.00; Diff=1.25; Volat=0.011824; 12VolAv=0.006253; Group=13;");
    // Groups count from 0 in memory and from 1 in the file's text, so the stored 12 is the printed
    // 13.
    EXPECT_EQ(days[1].Group, 12);
}

// With no day before it the first day counts as unchanged, ratio 1, and lies 0.0006825 from the
// reference ratio. Its mean runs over itself alone and so equals its own volatility.
TEST(AddSnP500Day, FirstDayOfAnEmptyHistory) {
    std::vector<TSnP500Day> days;
    AddSnP500Day(days, EncodeDate(2012, 1, 3), 1234.56);
    EXPECT_EQ(days[0].DayRatio, 1.0);
    // The tolerance is tighter than a subtraction in double precision could promise near 1, where
    // neighbouring values lie about 2e-16 apart.
    EXPECT_NEAR(days[0].Volat, 0.0006825, 1e-18);
    EXPECT_EQ(days[0].VolAv12, days[0].Volat);
    EXPECT_EQ(days[0].Group, 0);
}

// Only the second day moves (by 10 %), so the day's mean shows exactly how long that day
// stays inside the window and how many days the window divides by.
TEST(AddSnP500Day, MeanVolatilityWindowGrowsToTwelveDays) {
    std::vector<TSnP500Day> days;
    AddSnP500Day(days, 1, 100.0);
    AddSnP500Day(days, 2, 110.0);
    // Dates 1 to 15 land at indices 0 to 14, and the jump sits at index 1.
    for (int d = 3; d <= 15; ++d) AddSnP500Day(days, d, 110.0);
    const double quiet = 0.0006825;
    const double jump = 1.1 - 1.0006825;
    // The day is an index from 0. Index 11 is the first with a full window, days 0 to 11; index 12
    // averages days 1 to 12 and still has the jump; index 13 averages days 2 to 13 and has lost
    // it.
    struct Case {
        std::size_t day;
        double mean;
    } cases[] = {
        {1, (jump + quiet) / 2},          {2, (jump + 2 * quiet) / 3},   {5, (jump + 5 * quiet) / 6},
        {10, (jump + 10 * quiet) / 11},   {11, (jump + 11 * quiet) / 12}, {12, (jump + 11 * quiet) / 12},
        {13, quiet},                      {14, quiet},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.day);
        EXPECT_NEAR(days[c.day].VolAv12, c.mean, 1e-12);
    }
    // Once the jump has left the window, the mean is back at 0.0006825, below the first group
    // bound.
    EXPECT_EQ(days[13].Group, 0);
}

TEST(AddSnP500Day, EarlierDaysKeepTheirValues) {
    std::vector<TSnP500Day> days;
    AddSnP500Day(days, 1, 100.0);
    AddSnP500Day(days, 2, 101.0);
    // This has to be a copy: the next append may move the vector's elements, and a reference would
    // then dangle.
    const TSnP500Day before = days[1];
    // A rise of nearly half would shift the mean and group of the day before it if appending
    // recomputed more than the new day.
    AddSnP500Day(days, 3, 150.0);
    EXPECT_EQ(days[1].VolAv12, before.VolAv12);
    EXPECT_EQ(days[1].Group, before.Group);
}

// Dividing by a zero close would give infinity or, for zero after zero, NaN, and either would stay
// in the mean for as long as the day is in the window. A ratio of 1 keeps the mean finite and the
// group within 0 to 22. Appending itself accepts such closes; it is the loader that refuses them.
TEST(AddSnP500Day, CloseWithoutDefinedChangeGivesAnUnchangedDay) {
    struct Case {
        const char* name;
        double previous;
        double close;
        double ratio;
    } cases[] = {
        {"after a zero close", 0.0, 100.0, 1.0},
        {"after a negative close", -5.0, 100.0, 1.0},
        {"zero after zero", 0.0, 0.0, 1.0},
        {"ordinary day", 100.0, 101.0, 1.01},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<TSnP500Day> days;
        AddSnP500Day(days, 1, c.previous);
        AddSnP500Day(days, 2, c.close);
        EXPECT_DOUBLE_EQ(days[1].DayRatio, c.ratio);
        EXPECT_TRUE(std::isfinite(days[1].VolAv12));
        EXPECT_GE(days[1].Group, 0);
        EXPECT_LE(days[1].Group, 22);
    }
}

// The exchange never closed longer than 12 days: a day further from the one before follows a
// hole in the history, and the change over the hole is not a day's change.
TEST(AddSnP500Day, DayAfterAHoleOfMoreThanFourteenDaysIsUnchanged) {
    // The limit counts calendar days: 14 apart is still a day's change, 15 is not. In the row with
    // a time the dates differ by 14.1, which must not be cut down to 14 and pass as no hole.
    struct Case {
        const char* name;
        double previous, date;
        double ratio;
    } cases[] = {
        {"next day", EncodeDate(2024, 1, 2), EncodeDate(2024, 1, 3), 1.1},
        {"12-day closure of March 1933", EncodeDate(1933, 3, 3), EncodeDate(1933, 3, 15), 1.1},
        {"14 days", EncodeDate(2024, 1, 2), EncodeDate(2024, 1, 16), 1.1},
        {"15 days", EncodeDate(2024, 1, 2), EncodeDate(2024, 1, 17), 1.0},
        {"15 days, the earlier with a time", EncodeDate(2024, 1, 2) + 0.9, EncodeDate(2024, 1, 17), 1.0},
        {"26 years", EncodeDate(2001, 1, 2), EncodeDate(2026, 12, 10), 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<TSnP500Day> days;
        AddSnP500Day(days, c.previous, 1000);
        AddSnP500Day(days, c.date, 1100);
        EXPECT_DOUBLE_EQ(days[1].DayRatio, c.ratio);
    }
}

// A daily change beyond a quarter cannot be a day of the index; a quarter itself still is, and
// the day after a hole in the history has no change at all.
TEST(DayChangeProblem, NamesAChangeBeyondAQuarterOnly) {
    // From 5000 a quarter is 1250, so 6250.00 and 3750.00 still pass and one cent further does
    // not. Dates 1 and 17 are 16 days apart, so that day's ratio is 1 and even a tenfold close
    // raises no problem.
    struct Case {
        const char* name;
        double previousDate, date, close;
        bool problem;
    } cases[] = {
        {"a quarter up", 1, 2, 6250.00, false},   {"beyond a quarter up", 1, 2, 6250.01, true},
        {"a quarter down", 1, 2, 3750.00, false}, {"beyond a quarter down", 1, 2, 3749.99, true},
        {"tenfold after a hole", 1, 17, 50000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<TSnP500Day> days;
        AddSnP500Day(days, c.previousDate, 5000);
        AddSnP500Day(days, c.date, c.close);
        // The first day has nothing before it to be compared with.
        EXPECT_EQ(DayChangeProblem(days, 0), std::nullopt);
        EXPECT_EQ(DayChangeProblem(days, 1).has_value(), c.problem);
    }
    // A close with its decimal point lost: 602050 / 6020.50 = 100, which is 9900 % above. The
    // three days between the dates are a weekend and no hole, so the change counts.
    std::vector<TSnP500Day> days;
    AddSnP500Day(days, EncodeDate(2026, 12, 18), 6020.50);
    AddSnP500Day(days, EncodeDate(2026, 12, 21), 602050);
    EXPECT_EQ(DayChangeProblem(days, 1),
              "the close 602050.00 of 21.12.2026 lies 9900.00 % above the close 6020.50 of 18.12.2026: the index "
              "never changed by more than 25 % in a day (the largest change was -20.5 %)");
}

// A missing key gives no value, while a key without a closing semicolon gives an empty one, so a
// number cut off at the end of a line is not taken for a whole one. When a key occurs twice, the
// first wins.
TEST(ReadKeyValue, ValueUpToTheNextSemicolon) {
    struct Case {
        const char* key;
        const char* line;
        std::optional<std::string> value;
    } cases[] = {
        {"Close=", " Date=04.01.2012; Close=1250.00; Diff=1.25;", "1250.00"},
        {"Close=", " Close=12;Close=13;", "12"},
        {"Close=", " Close=12", ""},
        {"Close=", " Date=04.01.2012;", std::nullopt},
        {"Date=", "Date=;", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(ReadKeyValue(c.key, c.line), c.value);
    }
}

// Only the date and the close are taken from a line. The other values here are deliberately false,
// the keys of the second line are in another order with an unknown one among them, and the third
// line ends without a carriage return.
TEST_F(SnP500File, LoadRecomputesEveryDerivedValueAndSaveWritesThem) {
    home.Write("SNP_500.txt",
               " Date=03.01.2012; Close=1234.56; Diff=9.99; Volat=9.999999; 12VolAv=9.999999; Group=23;\r\n"
               "  Other=1; Close=1250.00;   Date=04.01.2012; Group=7;\r\n"
               " Date=05.01.2012; Close=1.00;\n");
    EXPECT_FALSE(LoadSnP500(install, market, run.Today()).has_value());
    ASSERT_EQ(market.SnP500Data.size(), 3u);
    // The line said 23; the group worked out from the close is 0.
    EXPECT_EQ(market.SnP500Data[0].Group, 0);
    EXPECT_EQ(market.SnP500Data[1].Date, EncodeDate(2012, 1, 4));
    EXPECT_EQ(market.SnP500Data[1].Close, 1250.0);

    // The fall from 1250.00 to 1.00 did not stop the load, so the limit of a quarter a day is not
    // one of the loader's checks.
    SaveSnP500(install, run, market);
    const std::vector<std::string> lines = SplitLines(test::TempDir::Read(install.SnP500File()));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], " Date=03.01.2012; Close=1234.56; Diff=0.00; Volat=0.000682; 12VolAv=0.000682; Group=1;");
    EXPECT_EQ(lines[1].substr(0, 36), " Date=04.01.2012; Close=1250.00; Dif");
    // Each day is measured against the line before it.
    EXPECT_EQ(lines[2].substr(0, 38), " Date=05.01.2012; Close=1.00; Diff=-99");
    // The first line break found right at the end of the first line shows that the save writes CR
    // LF, which SplitLines has removed from its lines.
    EXPECT_EQ(test::TempDir::Read(install.SnP500File()).find("\r\n"), lines[0].size());
}

// Keeps zero bytes inside a literal, where building a string from a plain pointer would stop at
// the first one. N counts the literal's closing zero, hence N - 1.
template <std::size_t N>
std::string Bytes(const char (&text)[N]) {
    return std::string(text, N - 1);
}

// A file with a line that is not a day is refused whole: no day of it is used, the refusal names
// the file and the line, and no later save writes over it.
TEST_F(SnP500File, DamagedFileIsRefusedWithItsLineAndKept) {
    const std::string good = " Date=03.01.2012; Close=1234.56; Diff=0.00; Volat=0.000682; 12VolAv=0.000682; Group=1;\r\n";
    // A close of 0.004 is positive but would be saved with two decimals as 0.00, which the next
    // load would refuse. 1e400 has the form of a number but exceeds the range of a double.
    struct Case {
        std::string text, problem;
    } cases[] = {
        {good + "\r\n", "line 2: an empty line where a day belongs"},
        {good + " Date=04.01.2012; Close=12#$%^&*(; Diff=\r\n", "line 2: the close \"12#$%^&*(\" is not a number"},
        {Bytes("\x8f\x01\xfe garbage \x00\x7f") + "\n" + good, "line 1: no \"Date=\" on the line"},
        {" Date=31.02.2012; Close=1.00;\r\n", "line 1: the date \"31.02.2012\" is not a date dd.mm.yyyy"},
        {good + " Date=04.01.2012; Diff=1.00;\r\n", "line 2: no \"Close=\" on the line"},
        {good + " Date=04.01.2012; Close=nan;\r\n", "line 2: the close \"nan\" is not a number"},
        {good + " Date=04.01.2012; Close=1e400;\r\n", "line 2: the close \"1e400\" is not a number"},
        {good + " Date=04.01.2012; Close=0.00;\r\n", "line 2: the close 0.00 is not above 0"},
        {good + " Date=04.01.2012; Close=-5;\r\n", "line 2: the close -5 is not above 0"},
        {good + " Date=04.01.2012; Close=0.004;\r\n", "line 2: the close 0.004 is below 0.01"},
        // One close a day, oldest first, none after today: a later load or import builds on the order.
        {good + " Date=03.01.2012; Close=1240.00;\r\n", "line 2: the day 03.01.2012 repeats the line before"},
        {good + " Date=04.01.2012; Close=1.00;\r\n Date=03.01.2012; Close=1.00;\r\n",
         "line 3: the day 03.01.2012 comes before the day 04.01.2012 of the line before: the days are kept oldest first"},
        {good + " Date=02.01.2012; Close=1240.00;\r\n",
         "line 2: the day 02.01.2012 comes before the day 03.01.2012 of the line before: the days are kept oldest first"},
        {good + " Date=" + FormatDateDMY(run.Today() + 1) + "; Close=1240.00;\r\n",
         "line 2: the day " + FormatDateDMY(run.Today() + 1) + " lies after today, " + FormatDateDMY(run.Today())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.problem);
        home.Write("SNP_500.txt", c.text);
        // A day already in memory, so that the empty history checked below is the work of the
        // refused load.
        AddSnP500Day(market, EncodeDate(2012, 1, 3), 1000.0);
        const std::string expected = install.SnP500File().string() + " " + c.problem;
        const std::optional<Refusal>& refused = LoadSnP500(install, market, run.Today());
        ASSERT_TRUE(refused.has_value());
        EXPECT_EQ(refused->Message(), expected);
        EXPECT_EQ(refused->File, install.SnP500File());
        ASSERT_TRUE(market.SnP500Damage.has_value());
        EXPECT_EQ(market.SnP500Damage->Message(), expected);
        EXPECT_TRUE(market.SnP500Data.empty());
        // Gives the save something to write, so that only the damage mark can be what holds it
        // back.
        AddSnP500Day(market, EncodeDate(2012, 1, 5), 1000.0);
        SaveSnP500(install, run, market);
        EXPECT_EQ(test::TempDir::Read(install.SnP500File()), c.text);
        // The day added for the save must go, or the next round would append an earlier date after
        // it.
        market.SnP500Data.clear();
    }
    // A good file read afterwards clears the mark.
    home.Write("SNP_500.txt", good);
    EXPECT_FALSE(LoadSnP500(install, market, run.Today()).has_value());
    EXPECT_FALSE(market.SnP500Damage.has_value());
    EXPECT_EQ(market.SnP500Data.size(), 1u);
}

TEST_F(SnP500File, SaveThenLoadGivesTheSameHistory) {
    AddSnP500Day(market, EncodeDate(2012, 1, 3), 1234.56);
    AddSnP500Day(market, EncodeDate(2012, 1, 4), 1250.00);
    AddSnP500Day(market, EncodeDate(2012, 1, 5), 1249.25);
    // Copied because the load replaces the history in the market object.
    const std::vector<TSnP500Day> saved = market.SnP500Data;
    SaveSnP500(install, run, market);
    LoadSnP500(install, market, run.Today());
    ASSERT_EQ(market.SnP500Data.size(), saved.size());
    for (std::size_t i = 0; i < saved.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(market.SnP500Data[i].Date, saved[i].Date);
        // Exact equality can be asked for because these closes have no more than the two decimals
        // the file keeps.
        EXPECT_EQ(market.SnP500Data[i].Close, saved[i].Close);
        EXPECT_EQ(market.SnP500Data[i].Group, saved[i].Group);
    }
}

TEST_F(SnP500File, MissingFileGivesAnEmptyHistorySilently) {
    // The day in memory must disappear: a load replaces the history even when there is no file to
    // read.
    AddSnP500Day(market, 1, 100.0);
    // The loader reaches no front end: silence is that it has nothing to report.
    EXPECT_FALSE(LoadSnP500(install, market, run.Today()).has_value());
    EXPECT_TRUE(market.SnP500Data.empty());
    EXPECT_FALSE(market.SnP500Damage.has_value());
}

// Either flag alone still lets the save through; both together stop it.
TEST_F(SnP500File, SaveIsSkippedOnlyWhenClosingDuringANewUser) {
    struct Case {
        bool closing, newUser, written;
    } cases[] = {{false, false, true}, {true, false, true}, {false, true, true}, {true, true, false}};
    AddSnP500Day(market, EncodeDate(2012, 1, 3), 1234.56);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.closing) + std::to_string(c.newUser));
        // A fresh folder for each row, as the check is whether the file exists and one written by
        // an earlier row would count.
        test::TempDir other;
        test::RecordingFrontEnd otherUi;
        const Installation otherInstall{DataFolders{other.path(), other.path()}, other.path()};
        RunControl otherRun{otherUi};
        MarketData t;
        t.SnP500Data = market.SnP500Data;
        otherRun.AppClosing = c.closing;
        otherRun.NewUserPending = c.newUser;
        SaveSnP500(otherInstall, otherRun, t);
        EXPECT_EQ(std::filesystem::exists(otherInstall.SnP500File()), c.written);
    }
}

TEST_F(SnP500File, FailedWriteKeepsTheOldFileAndNamesIt) {
    const std::string old = " Date=03.01.2012; Close=1234.56; Diff=0.00; Volat=0.000682; 12VolAv=0.000682; Group=1;\r\n";
    home.Write("SNP_500.txt", old);
    AddSnP500Day(market, EncodeDate(2012, 1, 3), 1000.0);
    AddSnP500Day(market, EncodeDate(2012, 1, 4), 1010.0);
    // Stands in for the system's write and fails the way a full disk does, with -1 and the reason
    // in errno.
    const WriteFn diskFull = [](int, const void*, std::size_t) -> ssize_t {
        errno = ENOSPC;
        return -1;
    };
    try {
        SaveSnP500(install, run, market, diskFull);
        FAIL() << "no error";
    } catch (const FileError& e) {
        // The error must carry the path of the history file, the one a user would know.
        EXPECT_EQ(e.path(), install.SnP500File());
    }
    EXPECT_EQ(test::TempDir::Read(install.SnP500File()), old);
}

TEST_F(SnP500File, TargetThatIsAFolderFailsTheSave) {
    // A folder that is not empty stands where the file belongs. The save has to fail without
    // clearing it away, so the inner folder is looked for afterwards.
    std::filesystem::create_directories(install.SnP500File() / "inside");
    AddSnP500Day(market, EncodeDate(2012, 1, 3), 1000.0);
    EXPECT_THROW(SaveSnP500(install, run, market), FileError);
    EXPECT_TRUE(std::filesystem::is_directory(install.SnP500File() / "inside"));
}

}  // namespace
}  // namespace morv
