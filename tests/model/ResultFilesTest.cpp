/*
 * Checks how a profile's day-risk table and its group shares are turned into text, parsed, stored
 * and loaded back. The first tests work on text and single lines alone; the rest use the
 * ProfileFiles fixture, which builds a profile in a temporary folder under a fixed clock. Saves go
 * through the installation, run and profile objects, while loads take the profile folder and fill
 * an array the caller owns. Many tests put a marker value in that array first, so a refused or
 * missing file can be shown to leave it untouched. Refusals come back as a Checked value and are
 * compared by their full message.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "model/DayRiskFile.h"
#include "model/RatioArchive.h"
#include "model/AtomicFile.h"
#include "model/Dates.h"
#include "model/Installation.h"
#include "model/ProfileState.h"
#include "model/ProfileStore.h"
#include "model/RunControl.h"
#include "support/LockHolder.h"
#include "support/RecordingFrontEnd.h"
#include "support/TempDir.h"
#include "support/Unprivileged.h"

namespace morv {
namespace {

// What a read refused, as the user reads it; nullopt when it read.
std::optional<std::string> ProblemOf(const Checked& read) {
    if (read) return std::nullopt;
    return read.Refused().Message();
}

// A refusal of one line of file names the file and the line as values, not only in its text.
void ExpectLineRefused(const Checked& read, const std::string& file) {
    // ASSERT_FALSE returns from this helper alone, not from the calling test, and keeps Refused()
    // from being called on a read that succeeded.
    ASSERT_FALSE(read);
    const Refusal& why = read.Refused();
    const std::string head = file + " line " + std::to_string(why.Line) + ": ";
    EXPECT_EQ(why.File.string(), file);
    // Lines are counted from 1, so a refusal that never set its line number would show up here as
    // 0.
    EXPECT_GT(why.Line, 0u);
    EXPECT_EQ(why.Message(), head + why.Text);
}

namespace fs = std::filesystem;

TEST(TableDayRiskText, HighestIndexFirstInPercent) {
    EXPECT_EQ(TableDayRiskText({0.048732}), "0=4.8732\r\n");
    // Four decimals of a percent are kept, so 0.000015 becomes 0.0015 and a risk of exactly 0
    // still gets its own line. No index is left out.
    EXPECT_EQ(TableDayRiskText({0, 0.000015, 0.05}), "2=5.0000\r\n1=0.0015\r\n0=0.0000\r\n");
    // An empty table gives empty text, which the loader refuses as holding no table, so this one
    // result does not load back.
    EXPECT_EQ(TableDayRiskText({}), "");
}

// Index 0 falls on the 85th birthday, 15.03.2045 for this birth date, and higher indexes lie
// further back. Index 251 is about 364.96 calendar days earlier, which rounds to 365 and gives
// 15.03.2044.
TEST(ArchivedTableText, EachIndexDatedByTheDayItIsLeft) {
    const double birth = EncodeDate(1960, 3, 15);
    const std::vector<std::string> lines = SplitLines(ArchivedTableText(TArrayReal(7537, 0.01), birth));
    ASSERT_EQ(lines.size(), 7537u);
    struct Case {
        std::size_t index;
        std::string start;
    } cases[] = {
        {0, "15.03.2045 0=1.0000"},
        {1, "14.03.2045 1="},
        {251, "15.03.2044 251="},
        // 7536 business days are exactly 10957.5 calendar days; the half goes to the even
        // day number (42078), which is the earlier of the two days here.
        {7536, "15.03.2015 7536="},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        // The text runs from the highest index down, so index i stands at position size - 1 - i:
        // index 0 is the last of the 7537 lines and index 7536 the first.
        EXPECT_EQ(lines[lines.size() - 1 - c.index].substr(0, c.start.size()), c.start);
    }
    EXPECT_EQ(lines.front(), "15.03.2015 7536=1.0000");
}

// The array counts groups from 0 and the file from 1, so r[11] is written as group 12. The group
// number is padded to three characters and the share keeps two decimals of a percent.
TEST(RatioFileText, TwentyThreeGroupLines) {
    GroupArray r{};
    r[0] = 1.0;
    r[11] = 0.453;
    const std::vector<std::string> lines = SplitLines(RatioFileText(r));
    ASSERT_EQ(lines.size(), 23u);
    EXPECT_EQ(lines[0], "  1:  100.00");
    EXPECT_EQ(lines[1], "  2:  0.00");
    EXPECT_EQ(lines[11], " 12:  45.30");
    EXPECT_EQ(lines[22], " 23:  0.00");
    // The split lines no longer show their endings, so the raw text is checked: "  1:  100.00" is
    // 12 characters long and the line break must start at offset 12.
    EXPECT_EQ(RatioFileText(r).substr(12, 2), "\r\n");
}

// The percent is divided by 100 on reading, so 4.8732 gives 0.048732. It has no upper limit short
// of what a double can hold: 1000000 is accepted as 10000, but 1e400 overflows and is refused. The
// index must lie in 0 to 19999.
TEST(ParseDayRiskLine, IndexAndPercentOrWhatIsWrong) {
    struct Case {
        const char* line;
        int32_t index;
        double value;
        std::optional<std::string> problem;
    } cases[] = {
        {"3=1.5", 3, 0.015, std::nullopt},
        {"5000=4.8732", 5000, 0.048732, std::nullopt},
        {"19999=100.0000", 19999, 1, std::nullopt},
        {"0=0.0000", 0, 0, std::nullopt},
        {"1=100.01", 1, 1.0001, std::nullopt},
        {"4=105.0567", 4, 1.050567, std::nullopt},
        {"2=1000000.0000", 2, 10000, std::nullopt},
        {"7=abc", -7, -7, "the risk \"abc\" is not a percent of 0 or more"},
        {"1=-0.5", -7, -7, "the risk \"-0.5\" is not a percent of 0 or more"},
        {"1=1e400", -7, -7, "the risk \"1e400\" is not a percent of 0 or more"},
        {"1=inf", -7, -7, "the risk \"inf\" is not a percent of 0 or more"},
        {"1=0.25;more text", -7, -7, "the risk \"0.25;more text\" is not a percent of 0 or more"},
        {"=2", -7, -7, "the days left \"\" are not a whole number from 0 to 19999"},
        {"-1=2", -7, -7, "the days left \"-1\" are not a whole number from 0 to 19999"},
        {"20000=1", -7, -7, "the days left \"20000\" are not a whole number from 0 to 19999"},
        {"12", -7, -7, "no \"=\" between the days left and the risk"},
        {"", -7, -7, "no \"=\" between the days left and the risk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The marker -7 can't come from a valid line, so finding it afterwards proves that a
        // refused line wrote neither output, even where one half was good, as the index in
        // "7=abc".
        int32_t index = -7;
        double value = -7;
        EXPECT_EQ(ParseDayRiskLine(c.line, index, value), c.problem);
        EXPECT_EQ(index, c.index);
        EXPECT_DOUBLE_EQ(value, c.value);
    }
}

// The caller says which group it expects, and a line for another group is refused even when its
// share is good. Unlike a day risk, a share is capped at 100 percent, so 1e308 is refused although
// it is a finite number. The quoted parts of the message keep their leading blanks.
TEST(ParseRatioLine, ShareOfTheGroupOrWhatIsWrong) {
    struct Case {
        const char* line;
        int group;
        double share;
        std::optional<std::string> problem;
    } cases[] = {
        {"  1:  100.00", 1, 1, std::nullopt},
        {" 12:  45.30", 12, 0.453, std::nullopt},
        {" 23:  0.00", 23, 0, std::nullopt},
        {" 12:  45.30", 13, -7, "the group \" 12\" is not 13"},
        {" 5:  1e308", 5, -7, "the share \"  1e308\" is not a percent from 0 to 100"},
        {" 5:  nan", 5, -7, "the share \"  nan\" is not a percent from 0 to 100"},
        {" 5:  -1", 5, -7, "the share \"  -1\" is not a percent from 0 to 100"},
        {" 5:", 5, -7, "the share \"\" is not a percent from 0 to 100"},
        {"garbage", 5, -7, "no \":\" after the group"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // As with the day risks, the marker shows that a refused line leaves the caller's share
        // alone.
        double share = -7;
        EXPECT_EQ(ParseRatioLine(c.line, c.group, share), c.problem);
        EXPECT_DOUBLE_EQ(share, c.share);
    }
}

// Gives each test its own data folder, front end and profile. The order of the members matters:
// they are built from top to bottom, and install needs the path of home, run needs ui and profile
// needs the folder from install. They are destroyed in reverse, so home goes last.
class ProfileFiles : public ::testing::Test {
protected:
    test::TempDir home;
    test::RecordingFrontEnd ui;
    Installation install{DataFolders{home.path(), home.path()}, home.path()};
    RunControl run{ui};
    ProfileState profile{install.ProfilesDir()};

    void SetUp() override {
        profile.CurrentProfile = "Ann";
        profile.UserParams.ScreenName = "Ann";
        profile.UserParams.DateOfBirth = EncodeDate(1960, 3, 15);
        profile.UserParams.TargetRisk = 0.05;
        profile.UserParams.NumSim = 20000;
        // Fixes the clock at noon on 7 May 2013, the half being half a day. Every store in a test
        // therefore happens in the same second, and archive names must differ by something other
        // than the time.
        run.NowSource = [] { return EncodeDate(2013, 5, 7) + 0.5; };
        // Saving doesn't create a missing profile folder, so it has to exist before a test stores
        // anything.
        fs::create_directories(profile.ProfileDir());
    }
    fs::path TableFile() const { return profile.ProfileDir() / "TableDayRisk.txt"; }
    // Counts the direct entries of a folder, subfolders included. A folder that doesn't exist
    // counts as 0, which lets a test expect "nothing archived" without knowing whether the folder
    // was made.
    static std::size_t CountFiles(const fs::path& dir) {
        std::error_code ec;
        if (!fs::is_directory(dir, ec)) return 0;
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
    }
    // Sets the file time back by the seconds given, so a larger number means an older file. Tests
    // can then order files without waiting between writes.
    static void Stamp(const fs::path& file, int secondsAgo) {
        fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::seconds(secondsAgo));
    }
};

TEST_F(ProfileFiles, TableIsSavedWithADatedArchiveCopy) {
    SaveTableDayRisk(install, run, profile, {0.01, 0.02});
    EXPECT_EQ(test::TempDir::Read(TableFile()), "1=2.0000\r\n0=1.0000\r\n");
    const fs::path archive = profile.ProfileDir() / "Archive Tables";
    ASSERT_EQ(CountFiles(archive), 1u);
    const fs::path copy = fs::directory_iterator(archive)->path();
    // The archive copy has the lines of the live table in the same order, each with its date in
    // front. Index 1 is one business day before the 85th birthday, about 1.45 calendar days, which
    // rounds to 14.03.2045.
    EXPECT_EQ(test::TempDir::Read(copy), "14.03.2045 1=2.0000\r\n15.03.2045 0=1.0000\r\n");
}

// Whatever a calculation can write is read back: the table is not weighted by survival, so a
// high target gives risks above 100 %.
TEST_F(ProfileFiles, SavedTableLoadsBack) {
    const TArrayReal tables[] = {
        {0.5, 0.012345, 0, 0.000012, 0.99, 1, 1.050567, 12.5, 10000},
        TArrayReal(20000, 10000),  // the longest table, each risk a million percent
    };
    for (const TArrayReal& table : tables) {
        SCOPED_TRACE(table.size());
        SaveTableDayRisk(install, run, profile, table);
        TArrayReal loaded;
        EXPECT_TRUE(LoadTableDayRisk(ui, profile.ProfileDir(), loaded));
        ASSERT_EQ(loaded.size(), table.size());
        for (std::size_t i = 0; i < table.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(loaded[i], table[i], 1e-12);
        }
    }
    EXPECT_TRUE(ui.messages.empty());
}

// A table is taken whole or not at all: a line that does not read, a lost or repeated index
// would otherwise read as a risk of 0 or a stale one.
TEST_F(ProfileFiles, DamagedTableIsRefusedAndKeepsTheOldOne) {
    const std::string file = TableFile().string();
    struct Case {
        const char* text;
        std::optional<std::string> problem;
        TArrayReal after;
    } cases[] = {
        {"1=2\r\n0=1\r\n", std::nullopt, {0.01, 0.02}},
        {"0=4.8732\n", std::nullopt, {0.048732}},
        {"0=1\r\n1=2\r\n", std::nullopt, {0.01, 0.02}},
        {"3=1.5\r\n1=0.5\r\n", file + " line 1: days left 3 in a table of 2 lines (one for each of 0 to 1)", {0.7}},
        {"1=0.5\r\n1=0.5\r\n", file + " line 2: days left 1 a second time", {0.7}},
        {"1=0.5\r\n7=abc\r\n", file + " line 2: the risk \"abc\" is not a percent of 0 or more", {0.7}},
        {"0=1\r\n\r\n", file + " line 2: no \"=\" between the days left and the risk", {0.7}},
        {"12\r\n", file + " line 1: no \"=\" between the days left and the risk", {0.7}},
        {"", "The file " + file + " holds no table", {0.7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        home.Write("Profiles/Ann/TableDayRisk.txt", c.text);
        TArrayReal table{0.7};
        const Checked read = LoadTableDayRisk(ui, profile.ProfileDir(), table);
        EXPECT_EQ(ProblemOf(read), c.problem);
        // The empty file is refused as a whole, with no line to name, so the line check applies
        // only to messages that carry one.
        if (c.problem && c.problem->starts_with(file + " line ")) ExpectLineRefused(read, file);
        EXPECT_EQ(table, c.after);
    }
    // Damage is reported through the returned value alone; the front end gets no message. A
    // missing table, tested next, is the case that does reach the front end.
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(ProfileFiles, MissingTableIsReportedAndKeepsTheOldOne) {
    TArrayReal table{0.1, 0.2};
    LoadTableDayRisk(ui, profile.ProfileDir(), table);
    EXPECT_EQ(table, (TArrayReal{0.1, 0.2}));
    EXPECT_EQ(ui.messages, std::vector<std::string>{"Error Loading file " + TableFile().string()});
}

// The two stores follow different rules. The ratio archive is skipped whenever the application is
// closing, while the table is skipped only when it is closing and a new user is pending as well.
// The table and its archive copy are written or skipped together.
TEST_F(ProfileFiles, ClosingRules) {
    struct Case {
        bool closing, newUser, tableWritten, ratioWritten;
    } cases[] = {
        {false, false, true, true}, {true, false, true, false}, {false, true, true, true}, {true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.closing) + std::to_string(c.newUser));
        // Each case gets its own folder, since files stored by an earlier case would make the
        // existence checks and counts pass or fail for the wrong reason.
        test::TempDir other;
        test::RecordingFrontEnd otherUi;
        const Installation otherInstall{DataFolders{other.path(), other.path()}, other.path()};
        RunControl otherRun{otherUi};
        ProfileState otherProfile{otherInstall.ProfilesDir()};
        otherProfile.CurrentProfile = profile.CurrentProfile;
        otherProfile.UserParams = profile.UserParams;
        otherRun.NowSource = run.NowSource;
        otherRun.AppClosing = c.closing;
        otherRun.NewUserPending = c.newUser;
        fs::create_directories(otherProfile.ProfileDir());
        SaveTableDayRisk(otherInstall, otherRun, otherProfile, {0.01});
        SaveArchiveRatio(otherInstall, otherRun, otherProfile, GroupArray{});
        EXPECT_EQ(fs::exists(otherProfile.ProfileDir() / "TableDayRisk.txt"), c.tableWritten);
        EXPECT_EQ(CountFiles(otherProfile.ProfileDir() / "Archive Tables"), c.tableWritten ? 1u : 0u);
        EXPECT_EQ(CountFiles(otherProfile.ProfileDir() / "Archive Ratio"), c.ratioWritten ? 1u : 0u);
    }
}

// Bob is a plain name without a folder. The other two get their folder first, so there it is the
// name that stops the store and not a missing folder. The store gives up quietly: an exception
// would fail the test.
TEST_F(ProfileFiles, NothingIsWrittenWithoutASafeExistingProfileFolder) {
    struct Case {
        const char* profile;
        bool createFolder;
    } cases[] = {{"Bob", false}, {"../Escaped", true}, {"", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profile);
        profile.CurrentProfile = c.profile;
        if (c.createFolder) fs::create_directories(profile.ProfileDir());
        SaveTableDayRisk(install, run, profile, {0.01});
        SaveArchiveRatio(install, run, profile, GroupArray{});
        EXPECT_FALSE(fs::exists(profile.ProfileDir() / "TableDayRisk.txt"));
        EXPECT_FALSE(fs::exists(profile.ProfileDir() / "Archive Ratio"));
        EXPECT_FALSE(fs::exists(profile.ProfileDir() / "Archive Tables"));
    }
}

TEST_F(ProfileFiles, FailedArchiveFolderIsAnError) {
    // A plain file takes the place of the archive folder, so the folder can't be created. Unlike a
    // missing profile folder, this must end in an exception and not in a silent skip.
    home.Write("Profiles/Ann/Archive Ratio", "a file where the folder belongs");
    EXPECT_THROW(SaveArchiveRatio(install, run, profile, GroupArray{}), FileError);
}

// Two processes storing results of the same parameters in the same second (the clock is fixed):
// every archive file stays, none replaces another.
TEST_F(ProfileFiles, TwoProcessesInTheSameSecondKeepEveryArchiveFile) {
    constexpr int Writers = 2, Stores = 10;
    std::vector<pid_t> children;
    for (int w = 0; w < Writers; ++w) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            try {
                for (int k = 0; k < Stores; ++k) {
                    GroupArray r{};
                    // Gives each store a share of its own, 0.00 to 0.19 over both writers: writer
                    // 1 at store 3 writes 0.13. Equal contents later on could then only come from
                    // a lost or doubled store.
                    r[0] = (w * Stores + k) / 100.0;
                    // The child works on its own copy of the fixture's objects, but the paths in
                    // them lead to the same folder, so both writers compete for the same archive
                    // names.
                    SaveArchiveRatio(install, run, profile, r);
                    SaveTableDayRisk(install, run, profile, {r[0]});
                }
            } catch (...) {
                ::_exit(1);
            }
            ::_exit(0);
        }
        // Both children are started before either is waited for; waiting inside the loop would run
        // them one after the other and test no overlap.
        children.push_back(pid);
    }
    for (const pid_t pid : children) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        // A child ended by a signal fails here too, not only one that left with code 1 after an
        // exception.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    for (const char* folder : {"Archive Ratio", "Archive Tables"}) {
        SCOPED_TRACE(folder);
        std::set<std::string> contents;
        for (const auto& e : fs::directory_iterator(profile.ProfileDir() / folder))
            contents.insert(test::TempDir::Read(e.path()));
        // Distinct contents and the number of files must both be 20. The count alone would miss
        // two files with the same result, and the set alone would miss a surplus copy.
        EXPECT_EQ(contents.size(), static_cast<std::size_t>(Writers * Stores));
        EXPECT_EQ(CountFiles(profile.ProfileDir() / folder), static_cast<std::size_t>(Writers * Stores));
    }
}

TEST_F(ProfileFiles, AStoreWhileAnotherProcessHoldsTheProfileIsRefused) {
    test::LockHolder holder(LockFileOf(profile.ProfileDir()));
    // Without this check a holder that never got the lock would let the store succeed, and the
    // failure would point at the wrong place.
    ASSERT_TRUE(holder.Held());
    try {
        SaveTableDayRisk(install, run, profile, {0.01});
        ADD_FAILURE() << "stored under another process's lock";
    } catch (const FileError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find(profile.ProfileDir().string()), std::string::npos) << what;
        EXPECT_NE(what.find("process " + std::to_string(holder.Pid())), std::string::npos) << what;
    }
    // A refused store must leave no table behind, which also makes the later existence check
    // meaningful: that file can only come from the second store.
    EXPECT_FALSE(fs::exists(TableFile()));
    holder.Kill();
    // A holder that died never blocks.
    SaveTableDayRisk(install, run, profile, {0.01});
    EXPECT_TRUE(fs::exists(TableFile()));
}

TEST_F(ProfileFiles, SavedRatiosLoadBack) {
    GroupArray r{};
    for (int g = 0; g < GroupCount; ++g) r[g] = g / 22.0;
    r[0] = 1.0;
    r[11] = 0.453;
    SaveArchiveRatio(install, run, profile, r);
    GroupArray loaded;
    // The marker -1 is no valid share, so a group the load passed over would stand out.
    loaded.fill(-1);
    LoadArchiveRatio(profile.ProfileDir(), loaded);
    EXPECT_EQ(loaded[0], 1.0);
    EXPECT_DOUBLE_EQ(loaded[11], 0.453);
    for (int g = 0; g < GroupCount; ++g) {
        SCOPED_TRACE(g);
        // Two decimals of a percent are steps of 0.0001, so rounding may move a share by up to
        // 0.00005. For group index 1, 1/22 is written as 4.55 and comes back as 0.0455 instead of
        // 0.04545. These shares add up to far more than 1, so the load doesn't check their sum.
        EXPECT_NEAR(loaded[g], r[g], 0.00005);
    }
}

// A whole ratio file whose first group holds the percent given.
std::string RatioFileWithFirst(double percent) {
    GroupArray r{};
    r[0] = percent / 100;
    return RatioFileText(r);
}

TEST_F(ProfileFiles, NewestRatioFileWinsWhateverItsName) {
    const fs::path dir = profile.ProfileDir() / "Archive Ratio";
    Stamp(home.Write("Profiles/Ann/Archive Ratio/b.txt", RatioFileWithFirst(20)), 300);
    Stamp(home.Write("Profiles/Ann/Archive Ratio/a.txt", RatioFileWithFirst(30)), 10);
    Stamp(home.Write("Profiles/Ann/Archive Ratio/c.txt", RatioFileWithFirst(40)), 200);
    // The most recent file of all, but it doesn't end in .txt and so must not be chosen.
    Stamp(home.Write("Profiles/Ann/Archive Ratio/z.ini", RatioFileWithFirst(50)), 1);
    EXPECT_EQ(FindNewestFile(dir), "a.txt");
    GroupArray r;
    r.fill(0.9);
    EXPECT_TRUE(LoadArchiveRatio(profile.ProfileDir(), r));
    EXPECT_DOUBLE_EQ(r[0], 0.3);
    // The array started at 0.9 throughout, so a 0 here shows that the load replaced the other
    // groups too and not just the first.
    EXPECT_EQ(r[1], 0);
}

// The second of writing in an archive name orders the files whatever their file times say (a
// copy, a restore or a checkout gives every file a new one); a name without it goes by its file time.
TEST_F(ProfileFiles, NewestRatioFileIsTheLastSecondNamed) {
    const std::string n = "BDL5000_BDBG2907_RISK5.00_S20000_G2000_R20_";
    struct File {
        std::string name;
        int secondsAgo;
    };
    struct Case {
        const char* what;
        std::vector<File> files;
        std::string newest;
    } cases[] = {
        {"copied, the file times reversed",
         {{n + "2024-01-02-10-00-00.txt", 10}, {n + "2024-01-02-10-00-01.txt", 300}, {n + "2023-12-31-23-59-59.txt", 5}},
         n + "2024-01-02-10-00-01.txt"},
        {"a later file of the same second", {{n + "2024-01-02-10-00-00_2.txt", 300}, {n + "2024-01-02-10-00-00.txt", 10}},
         n + "2024-01-02-10-00-00_2.txt"},
        {"the tenth after the ninth", {{n + "2024-01-02-10-00-00_9.txt", 10}, {n + "2024-01-02-10-00-00_10.txt", 300}},
         n + "2024-01-02-10-00-00_10.txt"},
        {"a later second before a higher copy", {{n + "2024-01-02-10-00-00_3.txt", 10}, {n + "2024-01-02-10-00-01.txt", 300}},
         n + "2024-01-02-10-00-01.txt"},
        {"a name without a second goes by its file time", {{"a.txt", 10}, {n + "2013-05-07-12-00-00.txt", 5}}, "a.txt"},
        {"a day that does not exist goes by its file time",
         {{n + "2099-02-30-10-00-00.txt", 5}, {n + "2099-01-01-10-00-00.txt", 300}}, n + "2099-01-01-10-00-00.txt"},
        {"a copy 01 is no copy", {{n + "2099-01-01-10-00-00_01.txt", 5}, {n + "2099-01-01-10-00-00.txt", 300}},
         n + "2099-01-01-10-00-00.txt"},
    };
    const fs::path dir = profile.ProfileDir() / "Archive Ratio";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Files left from the case before would compete for newest, so the folder is emptied each
        // time.
        fs::remove_all(dir);
        for (std::size_t i = 0; i < c.files.size(); ++i)
            Stamp(home.Write("Profiles/Ann/Archive Ratio/" + c.files[i].name, RatioFileWithFirst(10.0 * (i + 1))),
                  c.files[i].secondsAgo);
        EXPECT_EQ(FindNewestFile(dir), c.newest);
        GroupArray r{};
        EXPECT_TRUE(LoadArchiveRatio(profile.ProfileDir(), r));
        const auto chosen = std::find_if(c.files.begin(), c.files.end(), [&](const File& f) { return f.name == c.newest; });
        EXPECT_DOUBLE_EQ(r[0], 0.1 * static_cast<double>(chosen - c.files.begin() + 1));
    }
}

// The newest ratio file is the profile's shares: one that is not 23 good lines is refused and
// the shares stay as they were.
TEST_F(ProfileFiles, DamagedRatioFileIsRefusedAndKeepsTheShares) {
    const std::string good = RatioFileWithFirst(45.3);
    const std::string file = (profile.ProfileDir() / "Archive Ratio/r.txt").string();
    // Offset where the second line starts, just past the first line break. The cases use it to
    // keep, drop or replace the first line of a good file.
    const std::size_t second = good.find("\r\n") + 2;
    struct Case {
        std::string text;
        std::string problem;
    } cases[] = {
        {"", file + " line 1: the share of group 1 is missing"},
        {good.substr(0, second), file + " line 2: the share of group 2 is missing"},
        {good + " 24:  1.00\r\n", file + " line 24: a line after the 23 groups"},
        {"  1:  1e308\r\n" + good.substr(second), file + " line 1: the share \"  1e308\" is not a percent from 0 to 100"},
        {good.substr(0, second) + "junk\r\n" + good.substr(second), file + " line 2: no \":\" after the group"},
        {good.substr(second), file + " line 1: the group \"  2\" is not 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.problem);
        home.Write("Profiles/Ann/Archive Ratio/r.txt", c.text);
        GroupArray r;
        // In some cases good lines come before the bad one, such as 45.30 for group 1 ahead of
        // "junk". The 0.25 must survive those as well, so shares may not be stored line by line as
        // they are read.
        r.fill(0.25);
        const Checked read = LoadArchiveRatio(profile.ProfileDir(), r);
        EXPECT_EQ(ProblemOf(read), c.problem);
        // Every case here names a line, the empty file included: its first line is the one that is
        // missing. An empty day-risk table is refused without a line.
        ExpectLineRefused(read, file);
        for (double v : r) EXPECT_EQ(v, 0.25);
    }
}

TEST_F(ProfileFiles, EqualStampsGoToTheFirstListed) {
    // Taken once and used for all three files, so the times are exactly equal. The files are
    // written in the order c, a, b, and the expected "a.txt" shows that neither the first nor the
    // last written wins the tie.
    const auto stamp = fs::file_time_type::clock::now() - std::chrono::seconds(50);
    for (const char* name : {"c.txt", "a.txt", "b.txt"}) {
        fs::last_write_time(home.Write(std::string("Profiles/Ann/Archive Ratio/") + name, "  1:  1.00\r\n"), stamp);
    }
    EXPECT_EQ(FindNewestFile(profile.ProfileDir() / "Archive Ratio"), "a.txt");
}

// A folder that cannot be read is named with what the system said, never taken for an empty one.
TEST_F(ProfileFiles, AFolderThatCannotBeReadIsRefusedNamingIt) {
    SaveTableDayRisk(install, run, profile, {0.01});
    SaveArchiveRatio(install, run, profile, GroupArray{});
    const fs::path dir = profile.ProfileDir();
    struct Case {
        fs::path locked;
        // The read is kept as a function because it has to run later, after the folder has been
        // locked.
        std::function<std::optional<std::string>()> read;
        std::string problem;
    } cases[] = {
        {dir / "Archive Ratio",
         [&] {
             GroupArray r{};
             return ProblemOf(LoadArchiveRatio(dir, r));
         },
         "Cannot read the folder " + (dir / "Archive Ratio").string() + ": Permission denied"},
        {dir,
         [&] {
             GroupArray r{};
             return ProblemOf(LoadArchiveRatio(dir, r));
         },
         "Cannot read the folder " + (dir / "Archive Ratio").string() + ": Permission denied"},
        {dir,
         [&] {
             TArrayReal t;
             return ProblemOf(LoadTableDayRisk(ui, dir, t));
         },
         "Cannot read the file " + TableFile().string() + ": Permission denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locked.string() + " " + c.problem);
        fs::permissions(c.locked, fs::perms::none);
        // Root may read a folder whatever its permissions, so the read runs in a child without
        // those rights. "<read>" stands for a read that succeeded and makes such a result visible
        // in the comparison.
        const std::string got = test::InUnprivilegedChild([&] { return c.read().value_or("<read>"); });
        // The permissions are put back before the result is checked, since the next case and the
        // removal of the temporary folder need access again.
        fs::permissions(c.locked, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                      fs::perms::others_read | fs::perms::others_exec);
        EXPECT_EQ(got, c.problem);
    }
}

TEST_F(ProfileFiles, NoRatioFileLeavesTheShares) {
    EXPECT_EQ(FindNewestFile(profile.ProfileDir() / "Archive Ratio"), "");
    // A folder whose name ends in .txt is not a candidate, so the archive still counts as having
    // no ratio file.
    fs::create_directories(profile.ProfileDir() / "Archive Ratio" / "dir.txt");
    EXPECT_EQ(FindNewestFile(profile.ProfileDir() / "Archive Ratio"), "");
    GroupArray r;
    r.fill(0.25);
    // Having no ratio file is not damage: the load leaves the shares as they are.
    LoadArchiveRatio(profile.ProfileDir(), r);
    for (double v : r) EXPECT_EQ(v, 0.25);
    EXPECT_TRUE(ui.messages.empty());
}

}  // namespace
}  // namespace morv
