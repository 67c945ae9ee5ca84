#include <gtest/gtest.h>

#include "CliRun.h"
#include "engine/ResultFiles.h"
#include "market/SnP500.h"
#include "model/Dates.h"
#include "model/ProfileStore.h"
#include "model/Session.h"
#include "support/RecordingFrontEnd.h"
#include "support/TempDir.h"

namespace morv::test {
namespace {

namespace fs = std::filesystem;

class AdviseTest : public ::testing::Test {
protected:
    TempDir home;

    // A profile as the program stores it: profile.ini and, when given, one ratio file.
    void MakeProfile(const std::string& name, const GroupArray* ratios) {
        RecordingFrontEnd ui;
        Session s(home.path(), home.path(), ui);
        s.CurrentProfile = name;
        s.UserParams.ScreenName = name;
        s.UserParams.DateOfBirth = EncodeDate(1968, 3, 7);
        s.UserParams.StartDate = EncodeDate(2021, 1, 14);
        s.UserParams.TargetRisk = 0.05;
        s.UserParams.StocksCapital = 100000;
        s.UserParams.GoldCapital = 20000;
        s.UserParams.MonthlyExpences = 2000;
        s.UserParams.NumSim = 1000;
        s.UserParams.UPROBankr = 50000;
        fs::create_directories(s.ProfileDir());
        SaveProfile(s);
        if (ratios) SaveArchiveRatio(s, *ratios);
    }

    void WriteHistory(const std::vector<double>& closes) {
        std::vector<TSnP500Day> days;
        double date = EncodeDate(2012, 1, 3);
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

TEST_F(AdviseTest, RefusesWithTheReason) {
    GroupArray ratios = Ratios();
    MakeProfile("Alice", &ratios);
    MakeProfile("Carol", nullptr);
    MakeProfile("Dave", &ratios);
    home.Write("Profiles/Dave/profile.ini", "[Parameter]\r\nScreenName=Dave\r\nDateOfBirth=31.02.1968\r\n");
    home.Write("Profiles/notes.txt", "not a profile");

    struct Case {
        std::string profile;
        std::vector<double> closes;  // empty: no SNP_500.txt at all
        std::string errPart;
    };
    const std::string profiles = (home.path() / "Profiles").string();
    const std::vector<Case> cases{
        {"Bob", {1000, 1001}, "Profile Bob not found in " + profiles + "."},
        {"notes.txt", {1000, 1001}, "Profile notes.txt not found in " + profiles + "."},
        {"Dave", {1000, 1001}, "profile.ini cannot be read"},
        {"Carol", {1000, 1001}, "Profile Carol has no ratios yet: run a calculation first."},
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
}

}  // namespace
}  // namespace morv::test
