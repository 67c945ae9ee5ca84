// The calculation subcommands on a copy of the bundled installation.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <chrono>
#include <utility>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <string>
#include <thread>
#include <vector>

#include "CliProcess.h"
#include "jobs/CalculationThread.h"
#include "CliRun.h"
#include "cli/ProfileCase.h"
#include "market/MarketData.h"
#include "model/Dates.h"
#include "model/Installation.h"
#include "model/ProfileState.h"
#include "model/RunControl.h"
#include "support/LockHolder.h"
#include "support/StoredProfile.h"
#include "support/TempDir.h"

namespace morv::test {
namespace {

namespace fs = std::filesystem;

// Every file below a folder with its bytes, to tell that a folder was left alone.
std::vector<std::pair<std::string, std::string>> Manifest(const fs::path& dir) {
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file()) files.emplace_back(fs::relative(e.path(), dir).string(), TempDir::Read(e.path()));
    std::sort(files.begin(), files.end());
    return files;
}

class CalculationCommandsTest : public ::testing::Test {
protected:
    CalculationCommandsTest() {
        const fs::path install = MORV_INSTALL_DIR;
        for (const char* data : {"Prices", "Prob_Death"}) fs::create_directory_symlink(install / data, home / data);
        for (const char* file : {"SNP_500.txt", "price_i.txt"}) fs::copy_file(install / file, home / file);
    }
    std::vector<std::string> Common() const {
        return {"--home", home.path().string(), "--today", "20.12.2026", "--seed", "11", "--threads", "2"};
    }
    CliResult Run(std::vector<std::string> args) const {
        for (const auto& a : Common()) args.push_back(a);
        return RunMorvCli(args);
    }
    // An 82-year-old with enough money: a short horizon keeps the runs quick. An option of extra
    // takes the place of the good value.
    CliResult NewUser(const std::string& name, std::vector<std::string> extra = {}) const {
        std::vector<std::string> args = {"new-user", "--name", name};
        for (const auto& [option, value] : {std::pair{"--born", "01.01.1944"}, std::pair{"--stocks", "1000000"},
                                            std::pair{"--expenses", "2000"}, std::pair{"--sims", "1000"}})
            if (std::find(extra.begin(), extra.end(), option) == extra.end()) args.insert(args.end(), {option, value});
        args.insert(args.end(), extra.begin(), extra.end());
        return Run(args);
    }
    std::size_t FilesIn(const std::string& profile, const std::string& sub) const {
        const fs::path dir = home.path() / "Profiles" / profile / sub;
        if (!fs::is_directory(dir)) return 0;
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), {}));
    }
    static bool EndsWith(const std::string& text, const std::string& tail) {
        return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
    }
    static std::string FileText(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static bool Has(const std::string& text, const std::string& line) {
        return text.find(line) != std::string::npos;
    }
    // A profile as the program stores it, with a table of daily risk of tableSize days and one
    // ratio file.
    void MakeProfile(const std::string& name, int64_t numSim, std::size_t tableSize = 20000) const {
        TParameter p;
        p.ScreenName = name;
        p.DateOfBirth = EncodeDate(1944, 1, 1);
        p.StartDate = EncodeDate(2026, 12, 1);
        p.TargetRisk = 0.05;
        p.StocksCapital = 1000000;
        p.MonthlyExpences = 2000;
        p.NumSim = numSim;
        p.UPROBankr = 50000;
        p.IsBankruptcy = true;
        const GroupArray ratios{};
        StoreProfile(home.path(), p, TArrayReal(tableSize, 0.04), &ratios);
    }

    // profile.ini's TodayRisk, and the one its table gives today, as the panel reads it.
    std::pair<double, double> TodayRiskOf(const std::string& name) const {
        NullFrontEnd none;
        const Installation install{DataFolders{home.path(), home.path()}, home.path()};
        RunControl run(none);
        run.NowSource = [] { return EncodeDate(2026, 12, 20); };
        MarketData market;
        ProfileState profile(install.ProfilesDir());
        PanelTexts panel = cli::LoadProfilePanel(install, run, market, profile, name);
        const double stored = profile.UserParams.TodayRisk;
        ReadParamPanel(none, profile, panel);
        return {stored, profile.UserParams.TodayRisk};
    }

    TempDir home;
};

TEST_F(CalculationCommandsTest, NewUserThenEveryCalculationOfTheProfile) {
    const CliResult created = NewUser("Ida");
    ASSERT_EQ(created.code, 0) << created.err;
    EXPECT_TRUE(Has(created.out, "Calculate 4 / 4 ...\n"));
    EXPECT_TRUE(Has(created.out, "All calculating is finished.\n"));
    EXPECT_TRUE(fs::exists(home / "Profiles/Ida/profile.ini"));
    EXPECT_TRUE(fs::exists(home / "Profiles/Ida/TableDayRisk.txt"));
    EXPECT_EQ(FilesIn("Ida", "Archive Ratio"), 1u);
    EXPECT_EQ(FilesIn("Ida", "Archive Tables"), 1u);

    const CliResult best = Run({"best-ratio", "--profile", "Ida"});
    ASSERT_EQ(best.code, 0) << best.err;
    EXPECT_TRUE(Has(best.out, "Calculating Best Ratio ( UPRO / VOO ) ...\n"));
    EXPECT_TRUE(Has(best.out, "Final Array of Volatility Group:\n"));
    EXPECT_TRUE(EndsWith(best.out, "\n\nCalculating finished.\n"));
    EXPECT_EQ(FilesIn("Ida", "Archive Tables"), 1u);

    // A stale limit in profile.ini: the close after a No still stores today's limit from the table.
    const fs::path ini = home / "Profiles/Ida/profile.ini";
    const std::string stored = FileText(ini);
    const std::size_t at = stored.find("TodayRisk=");
    ASSERT_NE(at, std::string::npos);
    std::ofstream(ini, std::ios::binary)
        << stored.substr(0, at) + "TodayRisk=77" + stored.substr(stored.find("\r\n", at));
    const CliResult declined = Run({"recalc-risks", "--profile", "Ida"});
    EXPECT_EQ(declined.code, 1);
    EXPECT_TRUE(declined.out.empty());
    EXPECT_TRUE(Has(declined.err, "Do you really want to recalculate? -> No"));
    EXPECT_TRUE(Has(declined.err, "Nothing was recalculated: --yes confirms the recalculation.")) << declined.err;
    EXPECT_EQ(FilesIn("Ida", "Archive Tables"), 1u);
    EXPECT_EQ(FileText(ini), stored);

    const CliResult recalc = Run({"recalc-risks", "--profile", "Ida", "--yes"});
    ASSERT_EQ(recalc.code, 0) << recalc.err;
    EXPECT_TRUE(Has(recalc.out, "Calculate 2 / 2 ...\n"));
    EXPECT_TRUE(EndsWith(recalc.out, "\nAll calculating is finished.\nCalculating Table of Days Risk finished.\n"));
    EXPECT_EQ(FilesIn("Ida", "Archive Tables"), 2u);
    // Today's risk is stored as the new table holds it (its head), so the next read changes nothing.
    const std::string recalculated = FileText(ini);
    const std::string table = FileText(home / "Profiles/Ida/TableDayRisk.txt");
    const std::size_t riskAt = recalculated.find("TodayRisk=") + 10;
    EXPECT_EQ(recalculated.substr(riskAt, recalculated.find("\r\n", riskAt) - riskAt),
              table.substr(table.find('=') + 1, table.find("\r\n") - table.find('=') - 1));

    const CliResult ev = Run({"ev", "--profile", "Ida"});
    ASSERT_EQ(ev.code, 0) << ev.err;
    EXPECT_TRUE(Has(ev.out, "\n50th Percentile: "));
    EXPECT_TRUE(Has(ev.out, "Calculate EV Finished.\n"));
    EXPECT_EQ(FilesIn("Ida", "Archive Tables"), 2u);
    EXPECT_EQ(FileText(ini), recalculated);

    // The EV changes nothing of the profile: profile.ini is not written again (a read-only or full
    // profile folder must not fail it after its results).
    struct stat iniBefore {};
    ASSERT_EQ(::stat(ini.c_str(), &iniBefore), 0);
    const std::string iniText = FileText(ini);
    EXPECT_EQ(Run({"ev", "--profile", "Ida"}).code, 0);
    struct stat iniAfter {};
    ASSERT_EQ(::stat(ini.c_str(), &iniAfter), 0);
    EXPECT_EQ(iniAfter.st_ino, iniBefore.st_ino);
    EXPECT_EQ(FileText(ini), iniText);
}

TEST_F(CalculationCommandsTest, AFailedStoreIsOnStderrWithExit1) {
    ASSERT_EQ(NewUser("Ivy").code, 0);
    // A file where the archive folder belongs makes the table's store fail, whoever runs it.
    const fs::path archive = home / "Profiles/Ivy/Archive Tables";
    fs::remove_all(archive);
    std::ofstream(archive) << "in the way";
    const auto before = Manifest(home / "Profiles/Ivy");
    const CliResult r = Run({"recalc-risks", "--profile", "Ivy", "--yes"});
    EXPECT_EQ(r.code, 1);
    const std::size_t at = r.err.find("Calculation failed: ");
    ASSERT_NE(at, std::string::npos) << r.err;
    const std::string line = r.err.substr(at, r.err.find('\n', at) - at);
    EXPECT_NE(line.find("Archive Tables"), std::string::npos) << line;
    EXPECT_TRUE(Has(r.out, line + "\n"));
    EXPECT_FALSE(Has(r.out, "All calculating is finished."));
    // Nothing of the run was stored, and profile.ini keeps the limit of the table that stays.
    auto withoutIni = [](auto files) {
        files.erase(std::remove_if(files.begin(), files.end(), [](const auto& f) { return f.first == "profile.ini"; }),
                    files.end());
        return files;
    };
    EXPECT_EQ(withoutIni(Manifest(home / "Profiles/Ivy")), withoutIni(before));
    const auto [stored, fromTable] = TodayRiskOf("Ivy");
    EXPECT_NEAR(stored, fromTable, 1e-6);
}


// Ctrl+C during a calculation of each command stops it: exit 130, the log says so, and no file of
// the profile changes (a new user gets no folder at all).
TEST_F(CalculationCommandsTest, CtrlCStopsACalculationAndStoresNothing) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
    };
    MakeProfile("Lea", 5000000);
    const Case cases[] = {
        {"best-ratio", {"best-ratio", "--profile", "Lea"}},
        {"recalc-risks", {"recalc-risks", "--profile", "Lea", "--yes"}},
        {"ev", {"ev", "--profile", "Lea"}},
        {"new-user", {"new-user", "--name", "Max", "--born", "01.01.1944", "--stocks", "1000000", "--expenses", "2000",
                      "--sims", "5000000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The lock files say who holds a profile, not what it holds.
        auto stored = [&] {
            auto files = Manifest(home / "Profiles");
            std::erase_if(files, [](const auto& f) { return EndsWith(f.first, ".lock"); });
            return files;
        };
        const auto before = stored();
        const auto started = std::chrono::steady_clock::now();
        std::vector<std::string> args = c.args;
        for (const auto& a : Common()) args.push_back(a);
        CliProcess p(args, home / "c.out", home / "c.err");
        // Pressed once the calculation has said that it began.
        while (!Has(TempDir::Read(home / "c.out"), "Calculat") &&
               std::chrono::steady_clock::now() - started < std::chrono::seconds(10))
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        ::kill(p.Pid(), SIGINT);
        const CliResult r = p.Wait();
        EXPECT_EQ(r.code, 130) << r.err;
        EXPECT_TRUE(Has(r.out + r.err, StoppedLogLine)) << r.out << r.err;
        EXPECT_TRUE(stored() == before);
        EXPECT_FALSE(fs::exists(home / "Profiles/Max"));
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
    }
}

// A folder copied or renamed by hand keeps the screen name of the original in profile.ini: the
// folder chosen is still the profile for every read and store, and the original is left alone.
TEST_F(CalculationCommandsTest, ACopiedOrRenamedFolderIsItsOwnProfile) {
    struct Case {
        const char* what;
        std::string original, chosen;
        bool keepOriginal;
    };
    for (const Case& c : {Case{"copied", "Ida", "Ida-backup", true}, Case{"renamed", "Jon", "Renamed", false}}) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(NewUser(c.original).code, 0);
        const fs::path from = home / ("Profiles/" + c.original), to = home / ("Profiles/" + c.chosen);
        fs::copy(from, to, fs::copy_options::recursive);
        if (!c.keepOriginal) fs::remove_all(from);
        const auto originalBefore = c.keepOriginal ? Manifest(from) : decltype(Manifest(from)){};
        std::string ini = FileText(to / "profile.ini");
        ASSERT_NE(ini.find("StocksCapital=1000000\r\n"), std::string::npos);
        ini.replace(ini.find("StocksCapital=1000000\r\n"), 22, "StocksCapital=1200000\r\n");
        std::ofstream(to / "profile.ini", std::ios::binary) << ini;

        const CliResult r = Run({"recalc-risks", "--profile", c.chosen, "--yes"});
        ASSERT_EQ(r.code, 0) << r.err;
        const std::string note = "The screen name " + c.original + " in " + (to / "profile.ini").string() +
                                 " is not the name of its folder: the profile is " + c.chosen +
                                 " and is stored under that name.\n";
        EXPECT_EQ(r.out.find(note), 0u) << r.out;
        EXPECT_EQ(r.out.find(note, 1), std::string::npos);
        const std::string stored = FileText(to / "profile.ini");
        EXPECT_TRUE(Has(stored, "\r\nScreenName=" + c.chosen + "\r\n")) << stored;
        EXPECT_TRUE(Has(stored, "\r\nStocksCapital=1200000\r\n"));
        EXPECT_EQ(FilesIn(c.chosen, "Archive Tables"), 2u);
        EXPECT_EQ(FilesIn(c.chosen, "Archive Ratio"), 2u);
        if (c.keepOriginal) {
            EXPECT_EQ(Manifest(from), originalBefore);
        } else {
            EXPECT_FALSE(fs::exists(from));
        }
        // Stored under its own name, the profile opens without a note.
        const CliResult again = Run({"ev", "--profile", c.chosen});
        ASSERT_EQ(again.code, 0) << again.err;
        EXPECT_FALSE(Has(again.out, "is not the name of its folder"));
    }
}

TEST_F(CalculationCommandsTest, NewUserRefusalsStoreNothing) {
    fs::create_directories(home / "Profiles/Taken");
    // Neither is listed as a profile, and neither may be written over.
    home.Write("Profiles/notes", "not a profile");
    home.Write("Profiles/.hidden/profile.ini", "hidden");
    struct Case {
        const char* what;
        std::string name;
        std::vector<std::string> extra;
        std::string expected;  // on stderr, whether or not the log said it first
    };
    const Case cases[] = {
        {"taken name", "Taken", {}, "Your screenname already exists. Please choose another."},
        {"unsafe name", "../up", {}, "A screen name can not contain \"/\"."},
        {"hidden name", ".hidden", {}, "A screen name can not begin with \".\"."},
        {"a file of that name", "notes", {}, "Your screenname already exists. Please choose another."},
        {"too few simulations", "Jo", {"--sims", "999"}, "Field Number of Simulations should be greater then 999!"},
        {"risk too small", "Jo", {"--risk", "0.5"}, "Your Risk is too small.\nYour Risk should be beetween 1% - 99%\n"},
        {"risk too big", "Jo", {"--risk", "100"}, "Your Risk is too big.\nYour Risk should be beetween 1% - 99%\n"},
        {"gold for life", "Jo", {"--gold", "100000000"}, "YOU DON'T NEED MORV."},
        {"capital too low", "Jo", {"--stocks", "1000"}, "Calculating is finished."},
        // Its lock and hold files would not fit in a file name: refused before the run, not after it.
        {"a name too long for its files", std::string(250, 'J'), {},
         "Calculation refused: The screen name is 250 bytes long; at most 248 fit in the names of its files."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CliResult r = NewUser(c.name, c.extra);
        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(Has(r.err, c.expected)) << r.out << r.err;
        EXPECT_FALSE(fs::exists(home / "Profiles/Jo"));
        EXPECT_FALSE(fs::exists(home / "up"));
        EXPECT_FALSE(Has(r.out, "Calculate 1 / 4")) << r.out;
    }
    EXPECT_EQ(TempDir::Read(home / "Profiles/notes"), "not a profile");
    EXPECT_EQ(Manifest(home / "Profiles/.hidden"), (decltype(Manifest(home.path())){{"profile.ini", "hidden"}}));
}

TEST_F(CalculationCommandsTest, MinimumCapitalIsSearchedOnlyWhenAsked) {
    const CliResult no = NewUser("Kim", {"--stocks", "1000", "--min-capital", "no"});
    EXPECT_EQ(no.code, 1);
    EXPECT_TRUE(Has(no.err, "Do you want to calculate the minimum required ETF capital? -> No"));
    EXPECT_FALSE(Has(no.out, "Min Capital = "));

    const CliResult yes = NewUser("Kim", {"--stocks", "1000", "--min-capital", "yes"});
    EXPECT_EQ(yes.code, 1);
    EXPECT_TRUE(Has(yes.out, "Min Capital = "));
    EXPECT_FALSE(fs::exists(home / "Profiles/Kim"));

    EXPECT_EQ(NewUser("Kim", {"--min-capital", "maybe"}).code, 2);
    EXPECT_EQ(NewUser("Kim", {"--born", "31.02.1950"}).code, 2);
    EXPECT_EQ(NewUser("Kim", {"--born", "1950-02-31"}).code, 2);
    // An ISO date of birth is read: the field check after it refuses.
    const CliResult iso = NewUser("Kim", {"--born", "1950-02-28", "--sims", "999"});
    EXPECT_EQ(iso.code, 1);
    EXPECT_TRUE(Has(iso.err, "Field Number of Simulations should be greater then 999!")) << iso.err;
}

TEST_F(CalculationCommandsTest, ProfileCommandsRunTheButtonsChecks) {
    MakeProfile("Lee", 999);
    MakeProfile("Max", 1000, 10);
    const CliResult badField = Run({"best-ratio", "--profile", "Lee"});
    EXPECT_EQ(badField.code, 1);
    EXPECT_TRUE(Has(badField.err, "Field Number of Simulations should be greater then 999!"));
    // The checks come before the question: nothing is asked, run or stored.
    const std::string leeIni = FileText(home / "Profiles/Lee/profile.ini");
    const CliResult badRecalc = Run({"recalc-risks", "--profile", "Lee", "--yes"});
    EXPECT_EQ(badRecalc.code, 1);
    EXPECT_TRUE(Has(badRecalc.err, "Field Number of Simulations should be greater then 999!")) << badRecalc.err;
    EXPECT_FALSE(Has(badRecalc.err, "Do you really want to recalculate?")) << badRecalc.err;
    EXPECT_FALSE(Has(badRecalc.out, "Calculating Table of Days Risk ...")) << badRecalc.out;
    EXPECT_EQ(FileText(home / "Profiles/Lee/profile.ini"), leeIni);

    // A table of daily risk without today's count gives the search no limit; the EV needs none.
    const CliResult noTable = Run({"best-ratio", "--profile", "Max"});
    EXPECT_EQ(noTable.code, 1);
    EXPECT_TRUE(Has(noTable.out, "Today Risk not finded.\nFirst of all create Table Day Risk.\n"));
    EXPECT_TRUE(Has(noTable.err, "Today Risk not finded.\nFirst of all create Table Day Risk.\n")) << noTable.err;
    EXPECT_EQ(FilesIn("Max", "Archive Ratio"), 1u);
    const CliResult ev = Run({"ev", "--profile", "Max"});
    EXPECT_EQ(ev.code, 0) << ev.err;
    EXPECT_TRUE(Has(ev.out, "Calculate EV Finished.\n"));

    EXPECT_EQ(Run({"ev", "--profile", "Nobody"}).code, 1);
}

// Two new users of one name started at once, as from two terminals: one profile is made, whole,
// and the other is refused; neither replaces the other.
TEST_F(CalculationCommandsTest, TwoNewUsersOfOneNameAtOnceMakeOneProfile) {
    constexpr int Rounds = 3;
    for (int round = 0; round < Rounds; ++round) {
        SCOPED_TRACE(round);
        const std::string name = "Twin" + std::to_string(round);
        std::vector<std::string> args = {"new-user", "--name", name, "--born", "01.01.1944", "--stocks", "1000000",
                                         "--expenses", "2000", "--sims", "1000"};
        for (const auto& a : Common()) args.push_back(a);
        CliProcess a(args, home / "a.out", home / "a.err");
        CliProcess b(args, home / "b.out", home / "b.err");
        const CliResult ra = a.Wait(), rb = b.Wait();
        EXPECT_EQ((ra.code == 0) + (rb.code == 0), 1) << ra.err << rb.err;
        const CliResult& refused = ra.code == 0 ? rb : ra;
        EXPECT_EQ(refused.code, 1);
        EXPECT_TRUE(Has(refused.err, "Your screenname already exists. Please choose another.")) << refused.err;
        EXPECT_TRUE(fs::exists(home / ("Profiles/" + name + "/profile.ini")));
        EXPECT_TRUE(fs::exists(home / ("Profiles/" + name + "/TableDayRisk.txt")));
        EXPECT_EQ(FilesIn(name, "Archive Ratio"), 1u);
        EXPECT_EQ(FilesIn(name, "Archive Tables"), 1u);
    }
}

// A recalculation and a search of one profile started together, as from two terminals, the search
// a little later each round (so that it reads the profile before the recalculation stores and
// stores after it): each holds the profile from its read to its store, so they end as one after
// the other would, with profile.ini's limit the one of the table stored. Told to go on, the
// second waits for the first and both store every file; without that, one may be refused,
// naming the other.
TEST_F(CalculationCommandsTest, TwoCalculationsAtOnceEndAsOneOrderOfThem) {
    struct Case {
        const char* name;
        bool goOn;
    };
    constexpr int Rounds = 6;
    for (const Case& c : {Case{"told to go on", true}, Case{"not told", false}}) {
        for (int round = 1; round <= Rounds; ++round) {
            SCOPED_TRACE(std::string(c.name) + ", round " + std::to_string(round));
            // A table that neither run would make: a limit read from it before the other's store shows.
            const std::string name = std::string(c.goOn ? "Ed" : "Eve") + std::to_string(round);
            MakeProfile(name, 1000);
            std::vector<std::string> search = {"best-ratio", "--profile", name},
                                     recalc = {"recalc-risks", "--profile", name, "--yes"};
            for (auto* args : {&search, &recalc}) {
                if (c.goOn) args->push_back("--while-in-use");
                for (const auto& a : Common()) args->push_back(a);
            }
            CliProcess a(recalc, home / "a.out", home / "a.err");
            std::this_thread::sleep_for(std::chrono::milliseconds(10 * (round - 1)));
            CliProcess b(search, home / "b.out", home / "b.err");
            const pid_t pa = a.Pid(), pb = b.Pid();
            const CliResult ra = a.Wait(), rb = b.Wait();
            if (c.goOn) {
                EXPECT_EQ(ra.code, 0) << ra.err;
                EXPECT_EQ(rb.code, 0) << rb.err;
            }
            EXPECT_TRUE(ra.code == 0 || rb.code == 0) << ra.err << rb.err;
            if (ra.code != 0) {
                EXPECT_TRUE(Has(ra.err, "in use by process " + std::to_string(pb))) << ra.err;
            }
            if (rb.code != 0) {
                EXPECT_TRUE(Has(rb.err, "in use by process " + std::to_string(pa))) << rb.err;
            }
            // One ratio file from the profile, one from each run; one table from each recalculation.
            EXPECT_EQ(FilesIn(name, "Archive Ratio"), 1u + (ra.code == 0) + (rb.code == 0));
            EXPECT_EQ(FilesIn(name, "Archive Tables"), 1u + (ra.code == 0));
            // The table holds percents of 4 decimals; a limit of another table differs far more.
            const auto [stored, fromTable] = TodayRiskOf(name);
            EXPECT_NEAR(stored, fromTable, 1e-6);
        }
    }
}

// A profile open in a window, or a case of another command under way on it: a command refuses
// at once naming the holder and stores nothing, unless told to go on; then it waits for the
// other's case to store and runs.
TEST_F(CalculationCommandsTest, AProfileInUseIsRefusedNamingTheHolderUnlessToldToGoOn) {
    MakeProfile("Flo", 1000);
    const fs::path held = home / "Profiles/..Flo.open", storing = home / "Profiles/.Flo.lock";
    struct Case {
        const char* name;
        fs::path lock;
        std::vector<std::string> args;
        int code;
        bool waits = true;  // false: the command stores nothing, so it takes no lock and names no holder
    };
    const std::vector<std::string> recalc = {"recalc-risks", "--profile", "Flo", "--yes"},
                                   search = {"best-ratio", "--profile", "Flo"}, ev = {"ev", "--profile", "Flo"};
    auto goOn = [](std::vector<std::string> args) {
        args.push_back("--while-in-use");
        return args;
    };
    const Case cases[] = {
        {"open in a window: recalc-risks", held, recalc, 1},
        {"open in a window: best-ratio", held, search, 1},
        {"open in a window: ev", held, ev, 1},
        {"another's case: recalc-risks", storing, recalc, 1},
        {"open in a window, told to go on: recalc-risks", held, goOn(recalc), 0},
        {"open in a window, told to go on: ev", held, goOn(ev), 0},
        {"another's case, told to go on: best-ratio", storing, goOn(search), 0},
        {"open in a window: explain", held, {"explain", "--profile", "Flo", "--group", "1", "--sims", "200"}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto before = Manifest(home / "Profiles/Flo");
        // Another's case ends in a second; a window stays open.
        LockHolder holder(c.lock, std::chrono::milliseconds(c.lock == storing ? 1000 : 20000));
        ASSERT_TRUE(holder.Held());
        const CliResult r = Run(c.args);
        EXPECT_EQ(r.code, c.code) << r.err;
        EXPECT_EQ(Has(r.out + r.err, "The profile Flo is in use by process " + std::to_string(holder.Pid())), c.waits)
            << r.out << r.err;
        if (c.code != 0) {
            EXPECT_EQ(r.out, "");
        }
        if (c.code != 0 || !c.waits) {
            EXPECT_EQ(Manifest(home / "Profiles/Flo"), before);
        }
    }
}

// The price series are the installation's: a price_i.txt in the folder the program starts in
// (a menu starts it in the home folder) changes no answer.
TEST_F(CalculationCommandsTest, APriceFileInTheWorkingFolderChangesNothing) {
    MakeProfile("Eve", 1000);
    home.Write("stray/price_i.txt", "03.01.2012\t0.97\t0.91\r\n");
    fs::create_directory(home / "clean");
    std::vector<std::string> args = {"ev", "--profile", "Eve"};
    for (const auto& a : Common()) args.push_back(a);
    CliResult runs[2];
    for (int k = 0; k < 2; ++k) {
        const fs::path dir = home / (k == 0 ? "clean" : "stray");
        runs[k] = CliProcess(args, dir / "out", dir / "err", dir).Wait();
        ASSERT_EQ(runs[k].code, 0) << runs[k].err;
    }
    EXPECT_TRUE(Has(runs[0].out, "EV:  Total: ")) << runs[0].out;
    EXPECT_EQ(runs[1].out, runs[0].out);
}

// Not even root can make a file under /proc: the real probe refuses the run before its minutes.
TEST_F(CalculationCommandsTest, ANewUserOnAnUnwritableFolderIsRefusedAtOnceNamingIt) {
    fs::create_directory_symlink("/proc/self/fdinfo", home / "Profiles");
    const CliResult r = NewUser("Al");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("Calculation refused: the folder " + (home / "Profiles").string() + " cannot be written"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.out.find("Calculate 1 / 4"), std::string::npos) << r.out;
}

// A folder without the market data (empty, or not a Morv folder at all) is refused in one line
// naming it, instead of a line for each file it lacks.
TEST(CalculationCommands, AFolderWithoutDataIsRefusedInOneLine) {
    TempDir empty;
    empty.Write("Profiles/Demo/profile.ini", "");
    const std::vector<std::vector<std::string>> commands{
        {"new-user", "--name", "Al", "--born", "01.01.1951", "--sims", "1000"},
        {"ev", "--profile", "Demo"},
        {"best-ratio", "--profile", "Demo"},
        {"recalc-risks", "--profile", "Demo", "--yes"},
    };
    for (const std::string& folder : {empty.path().string(), std::string("/proc/self")}) {
        for (std::vector<std::string> args : commands) {
            SCOPED_TRACE(folder + " " + args[0]);
            args.insert(args.end(), {"--home", folder});
            const CliResult r = RunMorvCli(args);
            EXPECT_EQ(r.code, 1);
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(r.err, "The folder " + folder +
                                 " holds no Morv data (no price series or mortality tables): --home must name a "
                                 "folder that does, such as one that morv-cli build-data wrote.\n");
        }
    }
}

// A folder left half-made (by an older version, or by hand) is refused naming what it lacks, and
// nothing is written into it. One with its profile.ini is a profile: a table that is lost, cut
// short or damaged is reported and recalc-risks, which makes the table, makes it again.
TEST_F(CalculationCommandsTest, AProfileWithoutItsTableIsMadeWholeByRecalcRisks) {
    const fs::path dir = home / "Profiles/Half";
    const std::string table = (dir / "TableDayRisk.txt").string();
    struct Case {
        const char* what;
        void (*damage)(const fs::path& dir);
        std::string err;  // what stderr must hold
        int code;
    } cases[] = {
        {"no profile.ini", [](const fs::path& d) { fs::remove(d / "profile.ini"); },
         "The profile Half is damaged (no profile.ini) and cannot be opened; remove the folder " + dir.string() +
             " to use the name again.",
         1},
        {"no table", [](const fs::path& d) { fs::remove(d / "TableDayRisk.txt"); }, "Error Loading file " + table, 0},
        {"no table, no ratio file",
         [](const fs::path& d) {
             fs::remove(d / "TableDayRisk.txt");
             fs::remove_all(d / "Archive Ratio");
         },
         "Error Loading file " + table, 0},
        {"the last 100 rows of the table kept",
         [](const fs::path& d) {
             const std::string text = FileText(d / "TableDayRisk.txt");
             std::ofstream(d / "TableDayRisk.txt", std::ios::binary) << text.substr(text.find("\n99=") + 1);
         },
         "", 0},
        {"a damaged line in the table",
         [](const fs::path& d) {
             const std::string text = FileText(d / "TableDayRisk.txt");
             std::ofstream(d / "TableDayRisk.txt", std::ios::binary) << "junk\r\n" + text.substr(text.find('\n') + 1);
         },
         table + " line 1: no \"=\" between the days left and the risk.", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir);
        MakeProfile("Half", 1000);
        c.damage(dir);
        const auto before = Manifest(dir);
        const CliResult r = Run({"recalc-risks", "--profile", "Half", "--yes"});
        EXPECT_EQ(r.code, c.code) << r.out << r.err;
        EXPECT_TRUE(Has(r.err, c.err)) << r.err;
        if (c.code != 0) {
            EXPECT_EQ(Manifest(dir), before);
            continue;
        }
        EXPECT_FALSE(Has(r.err, "remove the folder")) << r.err;
        EXPECT_TRUE(EndsWith(r.out, "\nCalculating Table of Days Risk finished.\n")) << r.out;
        // The table of the profile's own horizon (some 500 business days), read back by the next command.
        const std::string made = FileText(dir / "TableDayRisk.txt");
        const long lines = std::count(made.begin(), made.end(), '\n');
        EXPECT_GT(lines, 100);
        EXPECT_EQ(made.substr(0, made.find('=')), std::to_string(lines - 1));
        const CliResult best = Run({"best-ratio", "--profile", "Half"});
        EXPECT_EQ(best.code, 0) << best.err;
        EXPECT_FALSE(Has(best.out + best.err, "Today Risk not finded.")) << best.out << best.err;
    }
}

// Without a table, a command that needs today's risk from it says so; the profile is not damaged.
TEST_F(CalculationCommandsTest, BestRatioWithoutATableAsksForOne) {
    MakeProfile("Half", 1000);
    fs::remove(home / "Profiles/Half/TableDayRisk.txt");
    const auto before = Manifest(home / "Profiles/Half");
    const CliResult r = Run({"best-ratio", "--profile", "Half"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(Has(r.err, "Error Loading file " + (home / "Profiles/Half/TableDayRisk.txt").string())) << r.err;
    EXPECT_TRUE(Has(r.out + r.err, "Today Risk not finded.\nFirst of all create Table Day Risk.")) << r.out << r.err;
    EXPECT_EQ(Manifest(home / "Profiles/Half"), before);
}

// Every target the wizard takes (1 to 99 %) makes a profile that opens: the table of a high
// target, not weighted by survival, holds risks above 100 %.
TEST_F(CalculationCommandsTest, EveryTargetTheWizardTakesMakesAProfileThatOpens) {
    for (const char* risk : {"1", "90", "99"}) {
        SCOPED_TRACE(risk);
        const std::string name = std::string("Risk") + risk;
        const CliResult created = NewUser(name, {"--risk", risk});
        ASSERT_EQ(created.code, 0) << created.err;
        for (const std::vector<std::string>& command : {std::vector<std::string>{"advise", "--profile", name},
                                                        {"best-ratio", "--profile", name},
                                                        {"recalc-risks", "--profile", name, "--yes"}}) {
            const CliResult r = Run(command);
            EXPECT_EQ(r.code, 0) << command.front() << "\n" << r.err;
            EXPECT_FALSE(Has(r.err, "cannot be opened")) << r.err;
        }
    }
}

}  // namespace
}  // namespace morv::test
