#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "CliRun.h"
#include "market/SnP500.h"
#include "model/Dates.h"
#include "support/StoredProfile.h"
#include "support/TempDir.h"

namespace morv::test {
namespace {

namespace fs = std::filesystem;

class AdviseTest : public ::testing::Test {
protected:
    TempDir home;

    // A profile as the program stores it: profile.ini, a table of daily risk and, when given,
    // one ratio file.
    void MakeProfile(const std::string& name, const GroupArray* ratios) {
        TParameter p;
        p.ScreenName = name;
        p.DateOfBirth = EncodeDate(1968, 3, 7);
        p.StartDate = EncodeDate(2021, 1, 14);
        p.TargetRisk = 0.05;
        p.StocksCapital = 100000;
        p.GoldCapital = 20000;
        p.MonthlyExpences = 2000;
        p.NumSim = 1000;
        p.UPROBankr = 50000;
        StoreProfile(home.path(), p, TArrayReal(10000, 0.04), ratios);
    }

    void WriteHistory(const std::vector<double>& closes, double first = EncodeDate(2012, 1, 3)) {
        std::vector<TSnP500Day> days;
        double date = first;
        for (double c : closes) AddSnP500Day(days, date++, c);
        std::string text;
        for (const auto& d : days) text += SnP500Line(d) + "\r\n";
        home.Write("SNP_500.txt", text);
    }

    CliResult Advise(const std::string& profile) {
        return RunMorvCli({"advise", "--home", home.path().string(), "--profile", profile});
    }
};

GroupArray Ratios() {
    GroupArray r{};
    for (int g = 0; g < GroupCount; ++g) r[g] = g / 100.0;
    r[0] = 0.25;
    r[12] = 0.4523;
    r[22] = 1.0;
    return r;
}

TEST_F(AdviseTest, PrintsTheGroupOfTheNewestDayAndItsUproPercent) {
    struct Case {
        std::vector<double> closes;
        std::string out;
    };
    const std::vector<Case> cases{
        {{1234.56, 1250.00}, "Today's Volatility Group: 13\nToday's UPRO percent: 45.23 %\n"},
        {{1000, 1100}, "Today's Volatility Group: 23\nToday's UPRO percent: 100.00 %\n"},
        {{1000, 1100, 1100.5, 1101, 1101.5}, "Today's Volatility Group: 23\nToday's UPRO percent: 100.00 %\n"},
        {{1000, 1000.7, 1001.4}, "Today's Volatility Group: 1\nToday's UPRO percent: 25.00 %\n"},
    };
    GroupArray ratios = Ratios();
    MakeProfile("Alice", &ratios);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.out);
        WriteHistory(c.closes);
        auto r = Advise("Alice");
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.out, c.out);
    }
}

// The advice of an old history is still given (scripts read stdout), with its age on stderr.
TEST_F(AdviseTest, WarnsOnStderrWhenTheNewestDayIsOld) {
    GroupArray ratios = Ratios();
    MakeProfile("Alice", &ratios);
    const std::string advice = "Today's Volatility Group: 13\nToday's UPRO percent: 45.23 %\n";
    WriteHistory({1234.56, 1250.00}, std::floor(SystemNow()) - 1);
    const CliResult recent = Advise("Alice");
    EXPECT_EQ(recent.code, 0) << recent.err;
    EXPECT_EQ(recent.out, advice);
    EXPECT_EQ(recent.err.find("Today's advice rests"), std::string::npos) << recent.err;

    WriteHistory({1234.56, 1250.00});
    const CliResult old = Advise("Alice");
    EXPECT_EQ(old.code, 0) << old.err;
    EXPECT_EQ(old.out, advice);
    const std::size_t at = old.err.find("Today's advice rests on the newest stored S&P 500 day, 04.01.2012, which is ");
    ASSERT_NE(at, std::string::npos) << old.err;
    EXPECT_NE(old.err.find("morv-cli import-closes FILE", at), std::string::npos) << old.err;
    EXPECT_EQ(old.err.find("Today's advice rests", at + 1), std::string::npos) << old.err;

    // The README it sends the user to is the one there is: beside the program (a portable
    // installation), or the installed share/doc/morv/README.md beside its bin folder; the
    // program's, also under --home, where a README.md of the data folder is no manual.
    EXPECT_NE(old.err.find("in the README)"), std::string::npos) << old.err;
    home.Write("README.md", "# not the manual\n");
    for (const char* rel : {"bin/README.md", "share/doc/morv/README.md"}) {
        SCOPED_TRACE(rel);
        TempDir program;
        fs::create_directories(program / "bin");
        const fs::path manual = program.Write(rel, "# Morv\n");
        std::ostringstream out, err;
        ASSERT_EQ(cli::RunCli({"advise", "--home", home.path().string(), "--profile", "Alice"}, (program / "bin").string(),
                              out, err, cli::Subcommands()),
                  0)
            << err.str();
        EXPECT_NE(err.str().find("in " + manual.string() + ")"), std::string::npos) << err.str();
    }
}

// The bundled history ends on 02.01.2001: a download of recent days cannot follow it, but it
// can replace it, and the advice is then the one of the download's newest day.
TEST_F(AdviseTest, FollowsAHistoryReplacedByADownload) {
    GroupArray ratios = Ratios();
    MakeProfile("Alice", &ratios);
    fs::copy_file(fs::path(MORV_INSTALL_DIR) / "SNP_500.txt", home / "SNP_500.txt");
    const std::string bundled = TempDir::Read(home / "SNP_500.txt");
    const std::string history = home.path().string();
    EXPECT_EQ(Advise("Alice").out, "Today's Volatility Group: 22\nToday's UPRO percent: 21.00 %\n");

    std::string week = "Date,Close\n";
    for (int day : {10, 11, 12, 13, 16, 17, 18}) week += "2024-12-" + std::to_string(day) + ",6050.10\n";
    const std::string weekFile = home.Write("week.csv", week).string();
    const CliResult refused = RunMorvCli({"import-closes", weekFile, "--home", history});
    EXPECT_EQ(refused.code, 1);
    EXPECT_EQ(refused.err, weekFile +
                               ": the file's first new day, 10.12.2024, lies 8743 days after the newest stored day, "
                               "02.01.2001: the days between are missing. Import a file that reaches back to "
                               "02.01.2001, or replace the stored history with the file's days. Nothing was imported.\n");
    EXPECT_EQ(TempDir::Read(home / "SNP_500.txt"), bundled);
    // Seven days are too few to replace it.
    EXPECT_EQ(RunMorvCli({"import-closes", "--replace", weekFile, "--home", history}).code, 1);
    EXPECT_EQ(TempDir::Read(home / "SNP_500.txt"), bundled);

    // Thirteen unchanged closes: the newest day falls into group 1.
    std::string month = "Date,Close\n";
    for (int day = 2; day <= 14; ++day) month += "2024-12-" + std::string(day < 10 ? "0" : "") + std::to_string(day) + ",6050.10\n";
    const std::string monthFile = home.Write("month.csv", month).string();
    const CliResult offered = RunMorvCli({"import-closes", monthFile, "--home", history});
    EXPECT_EQ(offered.code, 1);
    EXPECT_NE(offered.err.find("To replace it: morv-cli import-closes --replace " + monthFile), std::string::npos)
        << offered.err;
    const CliResult replaced = RunMorvCli({"import-closes", "--replace", monthFile, "--home", history});
    EXPECT_EQ(replaced.code, 0) << replaced.err;
    int y = 0, m = 0, d = 0;
    DecodeDate(std::floor(SystemNow()), y, m, d);
    char stamp[16];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d", y, m, d);
    const fs::path backup = home / ("SNP_500.backup-" + std::string(stamp) + ".txt");
    EXPECT_EQ(replaced.out, "Replaced the stored history of 300 days (from 26.10.1999 to 02.01.2001) with the 13 days "
                            "(from 02.12.2024 to 14.12.2024) of " + monthFile + ". The old history is kept in " +
                                backup.string() + ".\n");
    EXPECT_EQ(TempDir::Read(backup), bundled);
    EXPECT_EQ(Advise("Alice").out, "Today's Volatility Group: 1\nToday's UPRO percent: 25.00 %\n");
}

TEST_F(AdviseTest, RefusesWithTheReason) {
    GroupArray ratios = Ratios();
    MakeProfile("Alice", &ratios);
    MakeProfile("Carol", nullptr);
    MakeProfile("Dave", &ratios);
    home.Write("Profiles/Dave/profile.ini", "[Parameter]\r\nScreenName=Dave\r\nDateOfBirth=31.02.1968\r\n");
    home.Write("Profiles/notes.txt", "not a profile");
    MakeProfile("Erin", &ratios);
    fs::remove(home.path() / "Profiles/Erin/profile.ini");

    struct Case {
        std::string profile;
        std::vector<double> closes;  // empty: no SNP_500.txt at all
        std::string errPart;
    };
    const std::string profiles = (home.path() / "Profiles").string();
    const std::vector<Case> cases{
        {"Bob", {1000, 1001}, "Profile Bob not found in " + profiles + "."},
        {"notes.txt", {1000, 1001}, "Profile notes.txt not found in " + profiles + "."},
        // A name in the wrong case: the profiles there are named, in order.
        {"alice", {1000, 1001}, "Profile alice not found in " + profiles + ". The profiles there: \"Alice\", \"Carol\", "},
        {"Dave", {1000, 1001}, "profile.ini: the key DateOfBirth holds \"31.02.1968\", not a date dd.mm.yyyy."},
        {"Carol", {1000, 1001}, "Profile Carol cannot be opened: no ratio file in Archive Ratio (best-ratio makes one)."},
        {"Erin", {1000, 1001}, "The profile Erin is damaged (no profile.ini) and cannot be opened"},
        {"Alice", {1000}, "fewer than two days"},
        {"Alice", {}, "fewer than two days"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.profile + " " + c.errPart);
        fs::remove(home.path() / "SNP_500.txt");
        if (!c.closes.empty()) WriteHistory(c.closes);
        auto r = Advise(c.profile);
        EXPECT_EQ(r.code, 1);
        EXPECT_NE(r.err.find(c.errPart), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

TEST_F(AdviseTest, AnInstallationWithoutProfilesFolderRefuses) {
    WriteHistory({1000, 1001});
    auto r = Advise("Alice");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("Profile Alice not found"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("There is no profile yet: morv-cli new-user makes one."), std::string::npos) << r.err;
}

}  // namespace
}  // namespace morv::test
