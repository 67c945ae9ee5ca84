/*
 * Exercises how profiles and window placements are kept on disk: listing profile folders, loading
 * and storing profile.ini, telling a half-made folder, and the sections of startup.ini. Each test
 * works in its own temporary folder, and the profile to load or store is chosen through
 * CurrentProfile, with its values passing through UserParams. Loading hands back a refusal and
 * leaves UserParams alone, whereas a store that cannot write throws FileError. A store may also do
 * nothing without a word, depending on the name, the folder and the RunControl flags, so those
 * tests look at the disk.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "model/AtomicFile.h"
#include "model/Dates.h"
#include "model/Installation.h"
#include "model/ProfileDamage.h"
#include "model/ProfileState.h"
#include "model/ProfileStore.h"
#include "model/RunControl.h"
#include "model/TextFile.h"
#include "support/RecordingFrontEnd.h"
#include "support/EndedProcess.h"
#include "support/TempDir.h"
#include "support/Unprivileged.h"

namespace morv {
namespace {

namespace fs = std::filesystem;

class ProfileStoreTest : public testing::Test {
protected:
    fs::path WriteProfile(const std::string& name, const std::string& text) {
        return home.Write("Profiles/" + name + "/profile.ini", text);
    }
    std::string ProfileText(const std::string& name) { return test::TempDir::Read(home / ("Profiles/" + name + "/profile.ini")); }

    // The order of these members matters: install and profile take their paths from home, and run
    // is built on ui, so each has to be declared after what it uses.
    test::TempDir home;
    NullFrontEnd ui;
    Installation install{DataFolders{home.path(), home.path()}, home.path()};
    RunControl run{ui};
    ProfileState profile{install.ProfilesDir()};
};

TEST_F(ProfileStoreTest, ListsVisibleFoldersOnly) {
    fs::create_directories(home / "Profiles/Alice");
    fs::create_directories(home / "Profiles/Bob Smith");
    fs::create_directories(home / "Profiles/.hidden");
    home.Write("Profiles/notes.txt", "not a profile");
    // The old entry has to vanish: listing replaces the list and does not add to it.
    profile.ProfileList = {"stale"};
    ListProfiles(install, profile);
    // Directory iteration promises no order, so the names are sorted before they are compared.
    // Neither folder holds a profile.ini, and both are listed all the same.
    std::sort(profile.ProfileList.begin(), profile.ProfileList.end());
    EXPECT_EQ(profile.ProfileList, (std::vector<std::string>{"Alice", "Bob Smith"}));
}

TEST_F(ProfileStoreTest, NoProfilesFolderGivesAnEmptyList) {
    // Without the folder there is nothing to walk, yet the list must still be emptied, or names of
    // profiles that are gone would stay on offer.
    profile.ProfileList = {"stale"};
    ListProfiles(install, profile);
    EXPECT_TRUE(profile.ProfileList.empty());
}

TEST_F(ProfileStoreTest, LoadsEveryKeyWithRisksAsFractionsAndTheBankrollRecomputed) {
    // The file holds percents, so 4.5 loads as 0.045. Its TotalBankroll of 1 is wrong on purpose:
    // the loader ignores it and adds 100 + 50 = 150. AdvancedUser=-1 has to read as true, although
    // a store writes 1.
    WriteProfile("Alice",
                 "[Parameter]\r\nScreenName=Alice\r\nDateOfBirth=01.01.1970\r\nStartDate=07.05.2013\r\n"
                 "TargetRisk=5\r\nTodayRisk=4.5\r\nStocksCapital=100\r\nGoldCapital=50\r\nTotalBankroll=1\r\n"
                 "MonthlyExpences=20.5\r\nBusinessDaysLeft=7787\r\nTodayDayLeft=5694\r\nAdvancedUser=-1\r\n"
                 "NumSim=30000\r\nIsBankruptcy=0\r\nUPROBankr=40000\r\n");
    profile.CurrentProfile = "Alice";
    ASSERT_TRUE(LoadProfile(ui, profile).Ok());
    const TParameter& p = profile.UserParams;
    EXPECT_EQ(p.ScreenName, "Alice");
    EXPECT_EQ(p.DateOfBirth, EncodeDate(1970, 1, 1));
    EXPECT_EQ(p.StartDate, EncodeDate(2013, 5, 7));
    EXPECT_DOUBLE_EQ(p.TargetRisk, 0.05);
    EXPECT_DOUBLE_EQ(p.TodayRisk, 0.045);
    EXPECT_EQ(p.StocksCapital, 100);
    EXPECT_EQ(p.GoldCapital, 50);
    EXPECT_EQ(p.TotalBankroll, 150);
    EXPECT_EQ(p.MonthlyExpences, 20.5);
    EXPECT_EQ(p.BusinessDaysLeft, 7787);
    EXPECT_EQ(p.TodayDayLeft, 5694);
    EXPECT_TRUE(p.AdvancedUser);
    EXPECT_EQ(p.NumSim, 30000);
    EXPECT_FALSE(p.IsBankruptcy);
    EXPECT_EQ(p.UPROBankr, 40000);
}

// These values match AliceText key by key. TodayRisk 0.0512345 is stored as 5.12345 percent, and
// TodayDayLeft is negative because more gold than days left is a valid state. DailyExpences has no
// key in the file.
TParameter Alice() {
    TParameter p;
    p.ScreenName = "Alice";
    p.DateOfBirth = EncodeDate(1970, 1, 1);
    p.StartDate = EncodeDate(2013, 5, 7);
    p.TargetRisk = 0.05;
    p.TodayRisk = 0.0512345;
    p.StocksCapital = 20000;
    p.GoldCapital = 2000.5;
    p.TotalBankroll = 1;  // stale: recomputed on the way out
    p.MonthlyExpences = 20.5;
    p.DailyExpences = 0.98;
    p.BusinessDaysLeft = 7787;
    p.TodayDayLeft = -5;
    p.AdvancedUser = true;
    p.NumSim = 25000;
    p.IsBankruptcy = false;
    p.UPROBankr = 50000;
    return p;
}

// The exact bytes a store must produce from Alice(), including key order and CRLF line ends. The
// bankroll line is 20000 + 2000.5 = 22000.5, not the stale 1.
const char* const AliceText =
    "[Parameter]\r\nScreenName=Alice\r\nDateOfBirth=01.01.1970\r\nStartDate=07.05.2013\r\nTargetRisk=5\r\n"
    "TodayRisk=5.12345\r\nStocksCapital=20000\r\nGoldCapital=2000.5\r\nTotalBankroll=22000.5\r\n"
    "MonthlyExpences=20.5\r\nBusinessDaysLeft=7787\r\nTodayDayLeft=-5\r\nAdvancedUser=1\r\nNumSim=25000\r\n"
    "IsBankruptcy=0\r\nUPROBankr=50000\r\n";

// Alice's file with the line of one key replaced (or dropped, with an empty line).
std::string AliceWith(const std::string& key, const std::string& line) {
    std::string text = AliceText;
    // Searching for the line break before the key makes the match start at a line's beginning; + 1
    // then steps past that break. The key must occur in AliceText: a failed find returns npos, and
    // npos + 1 wraps to 0, which would replace the section heading instead.
    const std::size_t at = text.find("\n" + key + "=") + 1;
    // The + 2 takes in the CRLF, so dropping a key leaves no empty line and a replacement has to
    // bring its own line end.
    const std::size_t end = text.find("\r\n", at) + 2;
    return text.replace(at, end - at, line.empty() ? "" : line + "\r\n");
}

// A profile.ini that lost a key or holds a value that does not read is refused whole, naming the
// file and the key: nothing of it reaches UserParams, so nothing of it can be stored back.
TEST_F(ProfileStoreTest, DamagedProfileIsRefusedNamingTheKey) {
    const fs::path file = home / "Profiles/Alice/profile.ini";
    const std::string at = file.string() + ": ";
    // The first row cuts the text after 100 characters. The heading and the four lines up to
    // TargetRisk take 91, so the file ends in a bare "TodayRisk" without "=", which counts as
    // missing. The upper limit for TodayDayLeft is the 7787 in BusinessDaysLeft, and the lower one
    // is 7787 - 1073741823 = -1073734036. MonthlyExpences=0 reads as an amount and is refused by
    // the rule for derived values, hence the different wording. The last row is 102400 blanks,
    // over the limit of 65536 bytes.
    struct Case {
        std::string text;
        std::string message;
    } cases[] = {
        {std::string(AliceText).substr(0, 100), at + "the key TodayRisk is missing"},
        {AliceWith("StocksCapital", "StocksCapital=nan"),
         at + "the key StocksCapital holds \"nan\", not an amount from -1000000000000 to 1000000000000"},
        {AliceWith("StocksCapital", "StocksCapital=1e400"),
         at + "the key StocksCapital holds \"1e400\", not an amount from -1000000000000 to 1000000000000"},
        {AliceWith("GoldCapital", "GoldCapital=1e13"),
         at + "the key GoldCapital holds \"1e13\", not an amount from -1000000000000 to 1000000000000"},
        {AliceWith("StocksCapital", ""), at + "the key StocksCapital is missing"},
        {AliceWith("ScreenName", ""), at + "the key ScreenName is missing"},
        {AliceWith("DateOfBirth", "DateOfBirth=31.02.1970"),
         at + "the key DateOfBirth holds \"31.02.1970\", not a date dd.mm.yyyy"},
        {AliceWith("StartDate", "StartDate=07-05-2013"),
         at + "the key StartDate holds \"07-05-2013\", not a date dd.mm.yyyy"},
        {AliceWith("TargetRisk", "TargetRisk=150"), at + "the key TargetRisk holds \"150\", not a percent from 0 to 100"},
        {AliceWith("TodayRisk", "TodayRisk=-0.5"), at + "the key TodayRisk holds \"-0.5\", not a percent of 0 or more"},
        {AliceWith("TodayRisk", "TodayRisk=1e400"), at + "the key TodayRisk holds \"1e400\", not a percent of 0 or more"},
        {AliceWith("NumSim", "NumSim=1500.5"),
         at + "the key NumSim holds \"1500.5\", not a whole number from -2147483648 to 2147483647"},
        {AliceWith("UPROBankr", "UPROBankr=2147483648"),
         at + "the key UPROBankr holds \"2147483648\", not a whole number from -2147483648 to 2147483647"},
        {AliceWith("BusinessDaysLeft", "BusinessDaysLeft=-1"),
         at + "the key BusinessDaysLeft holds \"-1\", not a day count from 0 to 17584"},
        {AliceWith("BusinessDaysLeft", "BusinessDaysLeft=17585"),
         at + "the key BusinessDaysLeft holds \"17585\", not a day count from 0 to 17584"},
        {AliceWith("BusinessDaysLeft", "BusinessDaysLeft=99999"),
         at + "the key BusinessDaysLeft holds \"99999\", not a day count from 0 to 17584"},
        {AliceWith("TodayDayLeft", "TodayDayLeft=99999"),
         at + "the key TodayDayLeft holds \"99999\", not a day count from -1073734036 to 7787"},
        {AliceWith("IsBankruptcy", "IsBankruptcy=yes"), at + "the key IsBankruptcy holds \"yes\", not 0 or 1"},
        {AliceWith("MonthlyExpences", "MonthlyExpences=0"),
         at + "the key MonthlyExpences holds \"0\": Field Monthly Expences should be greater then 0!"},
        {AliceWith("MonthlyExpences", "MonthlyExpences=4.9e-324"),
         at + "the key MonthlyExpences holds \"4.9e-324\": Field Monthly Expences should be greater then 0!"},
        {"[Other]\r\nScreenName=Alice\r\n", at + "the key ScreenName is missing"},
        {std::string(100 << 10, ' '), "The file " + file.string() + " is larger than 64 KB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        WriteProfile("Alice", c.text);
        profile.CurrentProfile = "Alice";
        // Puts known values in place first, so that the checks below can tell whether a refused
        // load has touched them.
        profile.UserParams = Alice();
        const Checked loaded = LoadProfile(ui, profile);
        ASSERT_FALSE(loaded.Ok());
        EXPECT_EQ(loaded.Refused().Message(), c.message);
        EXPECT_EQ(profile.UserParams.StocksCapital, Alice().StocksCapital);
        EXPECT_EQ(profile.UserParams.NumSim, Alice().NumSim);
        // Refusing must not mend the file either: its text is compared byte for byte with what was
        // written.
        EXPECT_EQ(ProfileText("Alice"), c.text);
    }
}

// Neither the load nor a store waits on a FIFO or replaces a folder standing for profile.ini.
TEST_F(ProfileStoreTest, AProfileIniThatIsNoFileIsRefusedAndKept) {
    const fs::path file = home / "Profiles/Alice/profile.ini";
    // Opening a FIFO for reading normally waits until someone opens it for writing, so a loader
    // that opened it without looking first would hang this test instead of failing it.
    struct Case {
        const char* name;
        std::function<void()> make;
        std::string message;
    } cases[] = {
        {"missing", [] {}, "The file " + file.string() + " does not exist"},
        {"folder", [&] { fs::create_directories(file); }, "The file " + file.string() + " is not a regular file"},
        {"fifo", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); },
         "The file " + file.string() + " is not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties Alice's folder for each row, since the folder or FIFO of the row before would
        // still stand at that path.
        fs::remove_all(file.parent_path());
        fs::create_directories(file.parent_path());
        c.make();
        profile.CurrentProfile = "Alice";
        const Checked loaded = LoadProfile(ui, profile);
        ASSERT_FALSE(loaded.Ok());
        EXPECT_EQ(loaded.Refused().Message(), c.message);
        profile.UserParams = Alice();
        // True for the folder and the FIFO but not for the first row, where nothing stands in the
        // way and a store would simply create the file.
        if (fs::exists(file)) {
            EXPECT_THROW(SaveProfile(install, run, profile), FileError);
            // A rename would replace a FIFO without complaint, so the store has to look at what
            // stands there before it moves its new file in.
            EXPECT_FALSE(fs::is_regular_file(file));
        }
    }
}

TEST_F(ProfileStoreTest, SavesTheFifteenKeysInOrder) {
    // A store does not make the profile's folder, so without this line nothing would be written
    // and there would be no text to compare.
    fs::create_directories(home / "Profiles/Alice");
    profile.CurrentProfile = "Alice";
    profile.UserParams = Alice();
    SaveProfile(install, run, profile);
    EXPECT_EQ(ProfileText("Alice"), AliceText);
    // The store also corrects the bankroll in memory: it held the stale 1 before the call.
    EXPECT_EQ(profile.UserParams.TotalBankroll, 22000.5);
}

TEST_F(ProfileStoreTest, ASavedProfileLoadsBackAndSavesTheSameText) {
    fs::create_directories(home / "Profiles/Alice");
    profile.CurrentProfile = "Alice";
    profile.UserParams = Alice();
    SaveProfile(install, run, profile);
    // Clears the values so that what is compared below can have come from the file alone.
    profile.UserParams = TParameter{};
    ASSERT_TRUE(LoadProfile(ui, profile).Ok());
    EXPECT_DOUBLE_EQ(profile.UserParams.TargetRisk, 0.05);
    EXPECT_DOUBLE_EQ(profile.UserParams.TodayRisk, 0.0512345);
    EXPECT_EQ(profile.UserParams.TotalBankroll, 22000.5);
    SaveProfile(install, run, profile);
    EXPECT_EQ(ProfileText("Alice"), AliceText);
}

// A store that finds profile.ini unchanged writes nothing, yet still removes what a store killed
// before it left beside the file: otherwise each kill during a save would leave one for good.
TEST_F(ProfileStoreTest, AnUnchangedStoreWritesNothingAndRemovesAKilledStoresTemporary) {
    fs::create_directories(home / "Profiles/Alice");
    profile.CurrentProfile = "Alice";
    profile.UserParams = Alice();
    SaveProfile(install, run, profile);
    // The temporary's name carries the number of the process that made it. The number used here
    // belongs to a process that has already ended, so the file counts as left behind and not as
    // another store's work in progress.
    const pid_t ended = test::EndedProcess();
    ASSERT_GT(ended, 0);
    const fs::path stale = home.Write("Profiles/Alice/.profile.ini.tmp-" + std::to_string(ended) + "-0", "partial");
    const auto written = fs::last_write_time(home / "Profiles/Alice/profile.ini");
    // The inode shows a replacement that the time might hide: a new file renamed over the old one
    // has another inode, even when both writes fall within the resolution of the file's time
    // stamp.
    struct stat before {};
    ASSERT_EQ(::stat((home / "Profiles/Alice/profile.ini").c_str(), &before), 0);
    SaveProfile(install, run, profile);
    struct stat after {};
    ASSERT_EQ(::stat((home / "Profiles/Alice/profile.ini").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(fs::last_write_time(home / "Profiles/Alice/profile.ini"), written);
    EXPECT_FALSE(fs::exists(stale));
}

// Whatever the calculations and the panel can put into UserParams is read back as it was stored:
// today's risk comes from the table, which is not weighted by survival and may pass 100 %.
TEST_F(ProfileStoreTest, EveryValueThatCanBeStoredLoadsBack) {
    // Rows set values at the edges of what the loader takes, such as amounts of 1e12 and a target
    // of 1, stored as 100 percent. An ASSERT inside a row's function leaves that function and not
    // the test, so the loop goes on after it.
    struct Case {
        const char* what;
        std::function<void(TParameter&)> set;
    } cases[] = {
        {"today's risk above 100 %", [](TParameter& p) { p.TodayRisk = 1.050567; }},
        {"today's risk of a million percent", [](TParameter& p) { p.TodayRisk = 10000; }},
        {"no risk left", [](TParameter& p) { p.TodayRisk = 0; }},
        {"the highest target", [](TParameter& p) { p.TargetRisk = 1; }},
        {"the largest amounts", [](TParameter& p) {
             p.StocksCapital = 1e12;
             p.GoldCapital = 1e12;
             p.MonthlyExpences = 1e12;
         }},
        {"no gold", [](TParameter& p) { p.GoldCapital = 0; }},
        {"the largest counts", [](TParameter& p) {
             p.NumSim = 2147483647;
             p.UPROBankr = 2147483647;
             p.BusinessDaysLeft = 17584;  // 25567 calendar days left for a new user of 15
             p.TodayDayLeft = 0;
         }},
        {"the youngest new user, on the first day", [](TParameter& p) {
             p.GoldCapital = 0;
             // The day count is taken from the start date itself, when the user is as young as
             // allowed. Gold is 0, so TodayDayLeft comes out equal to BusinessDaysLeft.
             p.StartDate = p.DateOfBirth + YoungestNewUserDays;
             ASSERT_TRUE(CalcDerivedParams(p, p.StartDate));
         }},
        {"the 85th birthday", [](TParameter& p) {
             p.BusinessDaysLeft = 0;
             p.TodayDayLeft = 0;
         }},
        {"more gold than days left", [](TParameter& p) { p.TodayDayLeft = p.BusinessDaysLeft - MaxDayCount; }},
        {"gold just below 0 and tiny expenses", [](TParameter& p) {
             // Negative gold adds days instead of paying for them: -0.5 / (0.000001 / 20.933) is
             // about -10466500, so TodayDayLeft ends up that far above BusinessDaysLeft. The
             // loader must not refuse it for being larger.
             p.GoldCapital = -0.5;
             p.MonthlyExpences = 1e-6;
             ASSERT_TRUE(CalcDerivedParams(p, p.StartDate));
         }},
    };
    fs::create_directories(home / "Profiles/Alice");
    profile.CurrentProfile = "Alice";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row starts from Alice's values again, so a change made by one row does not reach
        // the next.
        TParameter stored = Alice();
        c.set(stored);
        profile.UserParams = stored;
        SaveProfile(install, run, profile);
        profile.UserParams = TParameter{};
        ASSERT_TRUE(LoadProfile(ui, profile).Ok());
        const TParameter& p = profile.UserParams;
        // Storing as a percent multiplies by 100 and loading divides again, which can cost the
        // last digits, so the risks get a tolerance. It scales with the value: a risk of 10000 may
        // be off by 1e-8, a risk of 0 by nothing.
        EXPECT_NEAR(p.TodayRisk, stored.TodayRisk, 1e-12 * stored.TodayRisk);
        EXPECT_NEAR(p.TargetRisk, stored.TargetRisk, 1e-15);
        EXPECT_EQ(p.StocksCapital, stored.StocksCapital);
        EXPECT_EQ(p.GoldCapital, stored.GoldCapital);
        EXPECT_EQ(p.MonthlyExpences, stored.MonthlyExpences);
        EXPECT_EQ(p.NumSim, stored.NumSim);
        EXPECT_EQ(p.UPROBankr, stored.UPROBankr);
        EXPECT_EQ(p.BusinessDaysLeft, stored.BusinessDaysLeft);
        EXPECT_EQ(p.TodayDayLeft, stored.TodayDayLeft);
    }
}

// Only a folder without profile.ini is half-made, and only a file surely not there makes it so:
// a missing table or ratio file is made again by a calculation, and what cannot be looked at is
// left to its reader to name.
TEST_F(ProfileStoreTest, OnlyAFolderWithoutProfileIniIsDamaged) {
    const fs::path dir = home / "Profiles/Alice";
    // An empty damage text means the folder counts as whole. The FIFO and the dangling link are
    // not readable profiles, yet something of that name is there, so they are not reported as
    // absent.
    struct Case {
        const char* what;
        std::function<void()> make;
        std::string damage;
    } cases[] = {
        {"whole", [] {}, ""},
        {"no profile.ini", [&] { fs::remove(dir / "profile.ini"); }, "no profile.ini"},
        {"no table and no ratio file", [&] {
             fs::remove(dir / "TableDayRisk.txt");
             fs::remove_all(dir / "Archive Ratio");
         }, ""},
        {"profile.ini a FIFO", [&] {
             fs::remove(dir / "profile.ini");
             ASSERT_EQ(::mkfifo((dir / "profile.ini").c_str(), 0600), 0);
         }, ""},
        {"profile.ini a link to nothing", [&] {
             fs::remove(dir / "profile.ini");
             // fs::exists follows links and would say that nothing is there. The check has to look
             // at the entry itself to tell a broken link from no file at all.
             fs::create_symlink(dir / "gone.ini", dir / "profile.ini");
         }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir);
        WriteProfile("Alice", AliceText);
        home.Write("Profiles/Alice/TableDayRisk.txt", "0=1\r\n");
        home.Write("Profiles/Alice/Archive Ratio/r.txt", "  1:  1.00\r\n");
        c.make();
        EXPECT_EQ(ProfileDamage(dir), c.damage);
        // The same seen by a user whom the folder's mode shuts out: nothing is known to be missing.
        fs::permissions(dir, fs::perms::none);
        // Folder permissions do not hold back root, so the question is asked in a child process
        // without privileges. The answer is empty even for the row without profile.ini: being
        // denied a look is not the same as finding nothing.
        EXPECT_EQ(test::InUnprivilegedChild([&] { return ProfileDamage(dir); }), "");
        // Gives the owner access back, or the next row could not delete the folder and the
        // temporary folder could not be cleared at the end.
        fs::permissions(dir, fs::perms::owner_all);
    }
}

TEST_F(ProfileStoreTest, SavingKeepsOtherLinesAndReplacesValuesInPlace) {
    // The file uses bare line feeds, holds one known key with an old value, a line the program
    // does not know and a second section, so one store shows what happens to each.
    WriteProfile("Alice", "[Parameter]\nNumSim=1\nNote=mine\n\n[Extra]\nk=v\n");
    profile.CurrentProfile = "Alice";
    profile.UserParams = Alice();
    SaveProfile(install, run, profile);
    const std::string text = ProfileText("Alice");
    // Everything before the first added key: NumSim keeps its place above Note with the new value,
    // and the line ends have become CRLF.
    EXPECT_EQ(text.substr(0, text.find("ScreenName")), "[Parameter]\r\nNumSim=25000\r\nNote=mine\r\n");
    // Keys the section lacked are added at its end, before the blank line, so they do not land
    // under [Extra].
    EXPECT_NE(text.find("UPROBankr=50000\r\n\r\n[Extra]\r\nk=v\r\n"), std::string::npos);
}

TEST_F(ProfileStoreTest, SavesOnlyIntoAnExistingSafeProfileFolderAndNotWhileANewUserEnds) {
    // AppClosing and NewUserPending block a store just when both are set; the rows with one of
    // them alone still write. The last row differs from "new user running" in unplaced alone,
    // which is enough to keep the store off a folder that exists.
    struct Case {
        const char* name;
        bool appClosing, newUserPending;
        std::string profile;
        bool folderExists;
        bool written;
        bool unplaced;  // a new user's profile not moved in yet
    } cases[] = {
        {"normal", false, false, "Alice", true, true, false},
        {"closing", true, false, "Alice", true, true, false},
        {"new user running", false, true, "Alice", true, true, false},
        {"closing during a new user", true, true, "Alice", true, false, false},
        {"no profile", false, false, "", true, false, false},
        {"no folder", false, false, "Alice", false, false, false},
        {"outside Profiles", false, false, "../Alice", true, false, false},
        {"hidden folder", false, false, ".Alice", true, false, false},
        // The folder of that name is another's, made while the new user was calculated.
        {"new user not moved in", false, true, "Alice", true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder of its own for each row, so that a file written by one row cannot be taken for
        // the result of another.
        test::TempDir otherHome;
        const Installation otherInstall{DataFolders{otherHome.path(), otherHome.path()}, otherHome.path()};
        RunControl otherRun{ui};
        ProfileState t{otherInstall.ProfilesDir()};
        otherRun.AppClosing = c.appClosing;
        otherRun.NewUserPending = c.newUserPending;
        t.CurrentProfile = c.profile;
        t.ProfileUnplaced = c.unplaced;
        t.UserParams = Alice();
        // The folder is made even for the names that must be refused. Without it, a store that
        // skipped them because the folder is absent would look the same as one that turned the
        // name down.
        if (c.folderExists) fs::create_directories(otherHome / ("Profiles/" + c.profile));
        SaveProfile(otherInstall, otherRun, t);
        // For the empty name this is profile.ini directly in Profiles, where a store that did not
        // check the name would put it.
        const fs::path file = otherHome / ("Profiles/" + c.profile + "/profile.ini");
        EXPECT_EQ(fs::exists(file), c.written);
        if (!c.folderExists) {
            // The store must not create the folder itself, or a profile that was deleted would
            // come back on the next store.
            EXPECT_FALSE(fs::exists(file.parent_path()));
        }
    }
}

// A copied or renamed folder still holds the old screen name: the folder chosen is the profile.
TEST_F(ProfileStoreTest, TheFolderIsTheProfileWhateverScreenNameItsFileHolds) {
    // Records the log lines in place of the fixture's front end, so that the note about the
    // differing name can be compared word for word.
    test::RecordingFrontEnd log;
    const fs::path ini = WriteProfile("Alice copy", AliceText);
    profile.CurrentProfile = "Alice copy";
    ASSERT_TRUE(LoadProfile(log, profile).Ok());
    // The load replaces the name in memory, so the store below writes the folder's name into the
    // file and the difference is gone for good.
    EXPECT_EQ(profile.UserParams.ScreenName, "Alice copy");
    EXPECT_EQ(log.log, (std::vector<std::string>{"The screen name Alice in " + ini.string() +
                                                 " is not the name of its folder: the profile is Alice copy and is "
                                                 "stored under that name."}));
    SaveProfile(install, run, profile);
    EXPECT_NE(ProfileText("Alice copy").find("\r\nScreenName=Alice copy\r\n"), std::string::npos);
    // The path of a store comes from CurrentProfile. Had it come from the screen name in the file,
    // the copy would have been written to a folder called Alice.
    EXPECT_FALSE(fs::exists(home / "Profiles/Alice"));
    // Stored so, the next load has nothing to note.
    log.log.clear();
    ASSERT_TRUE(LoadProfile(log, profile).Ok());
    EXPECT_TRUE(log.log.empty());
}

TEST_F(ProfileStoreTest, AFailedSaveThrowsNamingTheFile) {
    // A folder where profile.ini should be makes the final rename fail whoever runs the test.
    fs::create_directories(home / "Profiles/Alice/profile.ini");
    profile.CurrentProfile = "Alice";
    profile.UserParams = Alice();
    // A plain try block is used because the text of the error is checked as well. FAIL ends the
    // test if the store returns without throwing.
    try {
        SaveProfile(install, run, profile);
        FAIL() << "no error";
    } catch (const FileError& e) {
        EXPECT_NE(std::string(e.what()).find((home / "Profiles/Alice/profile.ini").string()), std::string::npos);
    }
    // The failed store leaves what stood at the path as it was.
    EXPECT_TRUE(fs::is_directory(home / "Profiles/Alice/profile.ini"));
}

TEST_F(ProfileStoreTest, WindowPlacementFallsBackToTheCurrentValues) {
    const WindowPlacement current{1, 2, 3, 4};
    auto same = [](const WindowPlacement& a, const WindowPlacement& b) {
        return a.Left == b.Left && a.Top == b.Top && a.Width == b.Width && a.Height == b.Height;
    };
    // No startup.ini exists yet, so each of the four values comes from the placement passed in.
    EXPECT_TRUE(same(LoadWindowPlacement(install, MainWindowSection, current), current));

    home.Write("startup.ini", "[Common]\r\nLeft=10\r\nTop=-20\r\nWidth=wide\r\nHeight=99999999999\r\n");
    // Each key falls back by itself: 10 and -20 are taken, "wide" is no number and leaves the
    // width at 3, and 99999999999 does not fit a 32-bit integer and leaves the height at 4.
    EXPECT_TRUE(same(LoadWindowPlacement(install, MainWindowSection, current), WindowPlacement{10, -20, 3, 4}));
    // The file has no section for the new user window, and the values under [Common] must not
    // stand in for it.
    EXPECT_TRUE(same(LoadWindowPlacement(install, NewUserSection, current), current));
}

TEST_F(ProfileStoreTest, WindowPlacementSavesEachSectionBesideTheOther) {
    // The first store has to create startup.ini. The third goes to the first section again, which
    // must be replaced where it stands and not added a second time after [NewUser].
    SaveWindowPlacement(install, run, MainWindowSection, {10, 20, 800, 600});
    SaveWindowPlacement(install, run, NewUserSection, {1, 2, 3, 4});
    SaveWindowPlacement(install, run, MainWindowSection, {11, 21, 801, 601});
    EXPECT_EQ(test::TempDir::Read(install.StartupIni()),
              "[Common]\r\nLeft=11\r\nTop=21\r\nWidth=801\r\nHeight=601\r\n\r\n"
              "[NewUser]\r\nLeft=1\r\nTop=2\r\nWidth=3\r\nHeight=4\r\n");
}

TEST_F(ProfileStoreTest, WindowPlacementIsNotSavedWhileANewUserEnds) {
    // The same pair of flags that holds back a profile store also holds back the placement. Since
    // startup.ini did not exist before, its absence afterwards shows that nothing was written.
    run.AppClosing = true;
    run.NewUserPending = true;
    SaveWindowPlacement(install, run, NewUserSection, {1, 2, 3, 4});
    EXPECT_FALSE(fs::exists(install.StartupIni()));
}

}  // namespace
}  // namespace morv
