// import-closes on a copy of the bundled S&P 500 history.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "CliProcess.h"
#include "CliRun.h"
#include "market/MarketData.h"
#include "market/SnP500.h"
#include "model/AtomicFile.h"
#include "model/Dates.h"
#include "model/FileLock.h"
#include "model/Installation.h"
#include "support/LockHolder.h"
#include "support/TempDir.h"

namespace morv::test {
namespace {

namespace fs = std::filesystem;

const fs::path Fixtures = fs::path(MORV_FIXTURES_DIR) / "import";

class ImportClosesCommand : public ::testing::Test {
protected:
    TempDir home;
    std::string bundled;

    ImportClosesCommand() {
        fs::copy_file(fs::path(MORV_INSTALL_DIR) / "SNP_500.txt", home / "SNP_500.txt");
        bundled = TempDir::Read(home / "SNP_500.txt");
    }
    CliResult Import(const std::string& file) const {
        return RunMorvCli({"import-closes", file, "--home", home.path().string()});
    }
    // The history as "Add SnP 500" leaves it after adding the given days to the bundled one.
    std::string AddedByHand(const std::vector<std::pair<double, double>>& days) const {
        TempDir copy;
        fs::copy_file(fs::path(MORV_INSTALL_DIR) / "SNP_500.txt", copy / "SNP_500.txt");
        const Installation installation{DataFolders{copy.path(), copy.path()}, copy.path()};
        MarketData fresh;
        LoadSnP500(installation, fresh, std::floor(SystemNow()));
        for (const auto& [date, close] : days) AddSnP500Day(fresh, date, close);
        std::string text;
        for (const TSnP500Day& d : fresh.SnP500Data) text += SnP500Line(d) + "\r\n";
        return text;
    }
};

TEST_F(ImportClosesCommand, AppendsTheNewerDaysOfAQuoteDownload) {
    const CliResult r = Import((Fixtures / "closes_jan2001.csv").string());
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "Imported 3 days from 03.01.2001 to 05.01.2001.\n");
    EXPECT_EQ(TempDir::Read(home / "SNP_500.txt"),
              AddedByHand({{EncodeDate(2001, 1, 3), 1347.56}, {EncodeDate(2001, 1, 4), 1333.34},
                           {EncodeDate(2001, 1, 5), 1298.35}}));

    // The same file again has nothing new, which is no failure.
    const std::string once = TempDir::Read(home / "SNP_500.txt");
    const CliResult again = Import((Fixtures / "closes_jan2001.csv").string());
    EXPECT_EQ(again.code, 0) << again.err;
    EXPECT_EQ(again.out, "No new days in the file: the newest stored day is 05.01.2001.\n");
    EXPECT_EQ(TempDir::Read(home / "SNP_500.txt"), once);
}

// The layouts of common free downloads give the same days as the quote download.
TEST_F(ImportClosesCommand, ReadsTheLayoutsPeopleDownload) {
    const std::string expected = AddedByHand(
        {{EncodeDate(2001, 1, 3), 1347.56}, {EncodeDate(2001, 1, 4), 1333.34}, {EncodeDate(2001, 1, 5), 1298.35}});
    for (const char* file : {"investing_price.csv", "newspaper_short_years.csv", "timestamps.csv", "german.csv",
                             "unicode_text.txt"}) {
        SCOPED_TRACE(file);
        fs::copy_file(fs::path(MORV_INSTALL_DIR) / "SNP_500.txt", home / "SNP_500.txt",
                      fs::copy_options::overwrite_existing);
        const CliResult r = Import((Fixtures / file).string());
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.out, "Imported 3 days from 03.01.2001 to 05.01.2001.\n");
        EXPECT_EQ(TempDir::Read(home / "SNP_500.txt"), expected);
    }
}

TEST_F(ImportClosesCommand, RefusesBadFilesAndKeepsTheHistory) {
    struct Case {
        std::string file;
        int code;
        std::string err;
    };
    const std::string bad = (Fixtures / "bad_date.csv").string();
    const std::string dayMonth = (Fixtures / "day_month.csv").string();
    const std::string none = (home / "none.csv").string();
    const auto written = [this](const std::string& name, const std::string& text) {
        return home.Write(name, text).string();
    };
    const std::string mistyped = written("mistyped.csv", "Date,Close\n2001-01-02,1283.27\n2001-01-03,13101.20\n");
    const std::string commaFile = written("comma.csv", "Date;Close\n2001-01-02;1283,27\n2001-01-03;13,01\n");
    const std::string otherIndex = written("other.csv", "Date,Close\n2001-01-02,2291.86\n2001-01-03,2300.00\n");
    const std::string beyondAQuarter =
        ": the index never changed by more than 25 % in a day (the largest change was -20.5 %). Nothing was "
        "imported.\n";
    const std::vector<Case> cases{
        {bad, 1,
         bad + ": Line 4: the date \"2001-01-0x\" is not a valid date (dates are read as 2026-12-18, 18.12.2026, "
               "12/18/2026 or 12/18/26 (\"/\" dates are month/day/year), Dec 18, 2026; a time of day and a zone may "
               "follow). Nothing was imported.\n"},
        // Day/month dates read as month/day: the hole they seem to leave is explained.
        {dayMonth, 1,
         dayMonth + ": Line 3: the date \"03/01/2001\" lies 28 days after the date \"02/01/2001\" of line 2: the "
                    "days between are missing (at most 14 days may lie between two closes). Dates with \"/\" are read "
                    "as month/day/year. Nothing was imported.\n"},
        {none, 1, "Cannot read the file " + none + ".\n"},
        {mistyped, 1,
         mistyped + ": Line 3: the close 13101.20 of 03.01.2001 lies 920.92 % above the close 1283.27 of 02.01.2001" +
             beyondAQuarter},
        {commaFile, 1,
         commaFile + ": Line 3: the close 13.01 of 03.01.2001 lies 98.99 % below the close 1283.27 of 02.01.2001" +
             beyondAQuarter},
        {otherIndex, 1,
         otherIndex + ": Line 2: the close 2291.86 of 02.01.2001 differs from the stored close 1283.27 of that day by "
                      "78.60 %: the file does not hold the stored history's closes (sources of the index agree to "
                      "the cent). Nothing was imported.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const CliResult r = Import(c.file);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(TempDir::Read(home / "SNP_500.txt"), bundled);
    }
}

TEST_F(ImportClosesCommand, NeedsExactlyOneFile) {
    const std::vector<std::vector<std::string>> lines{
        {"import-closes", "--home", home.path().string()},
        {"import-closes", "a.csv", "b.csv", "--home", home.path().string()},
    };
    for (const auto& args : lines) {
        const CliResult r = RunMorvCli(args);
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.err.find("usage: morv-cli import-closes FILE"), std::string::npos) << r.err;
    }
    EXPECT_EQ(TempDir::Read(home / "SNP_500.txt"), bundled);
}

// A download of `count` weekday closes from `first` on, each close its day's number.
std::string WeekdayCloses(double first, int count) {
    std::string csv = "Date,Open,High,Low,Close,Adj Close,Volume\n";
    for (double d = first; count > 0; ++d) {
        // Day 0 of the date numbers, 30.12.1899, was a Saturday.
        if (static_cast<int>(d) % 7 < 2) continue;
        const std::string close = std::to_string(1000 + static_cast<int>(d) % 500) + ".25";
        int y = 0, m = 0, day = 0;
        DecodeDate(d, y, m, day);
        char date[16];
        std::snprintf(date, sizeof date, "%04d-%02d-%02d", y, m, day);
        csv += std::string(date) + "," + close + "," + close + "," + close + "," + close + "," + close + ",1000\n";
        --count;
    }
    return csv;
}

// Two imports of different files started at once, as from two terminals: whichever runs
// second must see the first one's days, so that the history holds every day either reported.
TEST_F(ImportClosesCommand, TwoImportsAtOnceLoseNoDay) {
    const std::string first = home.Write("first.csv", WeekdayCloses(EncodeDate(2001, 1, 3), 60)).string();
    const std::string second = home.Write("second.csv", WeekdayCloses(EncodeDate(2001, 3, 28), 60)).string();
    const std::size_t bundledDays = SplitLines(bundled).size();
    const std::regex imported("Imported ([0-9]+) days from [0-9.]+ to ([0-9.]+)\\.\n");
    constexpr int Rounds = 8;
    for (int round = 0; round < Rounds; ++round) {
        SCOPED_TRACE(round);
        home.Write("SNP_500.txt", bundled);
        CliProcess a({"import-closes", first, "--home", home.path().string()}, home / "a.out", home / "a.err");
        CliProcess b({"import-closes", second, "--home", home.path().string()}, home / "b.out", home / "b.err");
        const CliResult results[] = {a.Wait(), b.Wait()};
        const std::string history = TempDir::Read(home / "SNP_500.txt");
        std::size_t added = 0;
        for (const CliResult& r : results) {
            std::smatch m;
            if (r.code != 0 || !std::regex_match(r.out, m, imported)) continue;
            added += std::stoul(m[1]);
            // The newest day it reports is stored.
            EXPECT_NE(history.find(" Date=" + m[2].str() + ";"), std::string::npos) << r.out;
        }
        EXPECT_GT(added, 0u) << results[0].out << results[0].err << results[1].out << results[1].err;
        EXPECT_EQ(SplitLines(history).size(), bundledDays + added);
    }
}

TEST_F(ImportClosesCommand, AnImportWhileAnotherProcessWritesTheHistoryIsRefused) {
    const std::string file = (Fixtures / "closes_jan2001.csv").string();
    LockHolder holder(LockFileOf(home / "SNP_500.txt"));
    ASSERT_TRUE(holder.Held());
    CliProcess cli({"import-closes", file, "--home", home.path().string()}, home / "out", home / "err");
    const CliResult r = cli.Wait();
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "The file " + (home / "SNP_500.txt").string() + " is in use by process " +
                         std::to_string(holder.Pid()) + " (morv_cli_tests); try again when it has finished. " +
                         "Nothing was imported.\n");
    EXPECT_EQ(TempDir::Read(home / "SNP_500.txt"), bundled);
}

}  // namespace
}  // namespace morv::test
