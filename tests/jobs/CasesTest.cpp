#include "jobs/Cases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <string>
#include <unistd.h>
#include <vector>

#include "JobsSession.h"
#include "jobs/CalculationThread.h"
#include "market/Mortality.h"
#include "market/PriceSeries.h"
#include "model/AtomicFile.h"

namespace morv {
namespace {

using C = TCalculationCase;

// A session whose scripted engine gives a plausible search: group g tolerates 0.8 - 0.03 g
// on its own, the rolling mix a tenth of the mean share, and 1 % of the paths go bankrupt.
class CasesTest : public ::testing::Test, protected test::JobsSession {
public:
    static void Script(test::ScriptedBackend& b) {
        b.probability = [](const test::Probe& probe, const TRatioEntry& e) {
            if (probe.fixedGroup >= 0) return e.UPROPart <= 0.8 - 0.03 * probe.fixedGroup + 1e-9 ? 0.0 : 1.0;
            return std::accumulate(probe.groupRatios.begin(), probe.groupRatios.end(), 0.0) / GroupCount / 10;
        };
        b.bankruptByDay.assign(301, 0);
        b.bankruptByDay[100] = 50;
        b.bankruptByDay[250] = 50;
    }

protected:
    CasesTest() { Script(backend); }
    std::size_t At(const std::string& line) const {
        return static_cast<std::size_t>(std::find(ui.log.begin(), ui.log.end(), line) - ui.log.begin());
    }
    // The lines that follow `line` in the log, as many as `next` holds.
    void ExpectFollowing(const std::string& line, const std::vector<std::string>& next) const {
        const std::size_t i = At(line);
        ASSERT_LT(i + next.size(), ui.log.size() + 1) << line;
        EXPECT_EQ(std::vector<std::string>(ui.log.begin() + static_cast<long>(i) + 1,
                                           ui.log.begin() + static_cast<long>(i + 1 + next.size())),
                  next);
    }
};

TEST_F(CasesTest, BestRatioSearchesShowsAndArchives) {
    CreateProfileFolder();
    s.Run.CalcRunning = true;
    ASSERT_TRUE(RunCalculationCase(s, C::ccBestRatio));
    EXPECT_FALSE(s.Run.CalcRunning);
    EXPECT_EQ(ui.log[0], "");
    EXPECT_EQ(ui.log[1], "Calculating Best Ratio ( UPRO / VOO ) ...");
    EXPECT_EQ(ui.log[2], "");
    EXPECT_EQ(ui.log[3], "Start...");
    EXPECT_EQ(ui.log[ui.log.size() - 2], "");
    EXPECT_EQ(ui.log.back(), "Calculating finished.");
    ASSERT_EQ(ui.groupRatios.size(), 1u);
    // The shares found become the profile's current ones.
    EXPECT_EQ(ui.groupRatios[0], s.Profile.GroupRatios);
    EXPECT_EQ(s.Profile.SavedGroupRatios, s.Profile.GroupRatios);
    EXPECT_NE(s.Profile.GroupRatios, GroupArray{});
    EXPECT_EQ(FilesIn("Archive Ratio"), 1u);
    EXPECT_EQ(FilesIn("Archive Tables"), 0u);
}

TEST_F(CasesTest, RecalcDailyRisksWritesRatiosAndTable) {
    CreateProfileFolder();
    s.Profile.UserParams.TodayRisk = 0.0432;
    ASSERT_TRUE(RunCalculationCase(s, C::ccRecalcDailyRisks));
    EXPECT_EQ(ui.log[0], "");
    ExpectFollowing("Calculate 1 / 2 ...", {"Find ratio for 23 groups when Risk = 4.32", "", "Start..."});
    ExpectFollowing("Calculate 2 / 2 ...", {"Create table of days risk when Risk = 4.32", ""});
    EXPECT_LT(At("Calculate 1 / 2 ..."), At("Calculate 2 / 2 ..."));
    EXPECT_EQ(ui.log[ui.log.size() - 3], "");
    EXPECT_EQ(ui.log[ui.log.size() - 2], "All calculating is finished.");
    EXPECT_EQ(ui.log.back(), "Calculating Table of Days Risk finished.");
    EXPECT_EQ(s.Profile.TableDayRisk.size(), 401u);
    EXPECT_EQ(FilesIn("Archive Ratio"), 1u);
    EXPECT_EQ(FilesIn("Archive Tables"), 1u);
    EXPECT_TRUE(std::filesystem::exists(s.Profile.ProfileDir() / "TableDayRisk.txt"));
}

TEST_F(CasesTest, NewUserRunsFourStepsAndCompletes) {
    s.Run.NewUserPending = true;
    s.Profile.UserParams.StartDate = 0;
    ASSERT_FALSE(std::filesystem::exists(s.Profile.ProfileDir()));
    ASSERT_TRUE(RunCalculationCase(s, C::ccNewUser));
    ExpectFollowing("", {"Calculate min risk for your parameters ...", ""});
    ExpectFollowing("Calculate 1 / 4 ...", {"Find ratio for 23 groups when Risk = 5.00"});
    ExpectFollowing("Calculate 2 / 4 ...", {"Find real Risk with probability of death when Risk = 5.00"});
    ExpectFollowing("Calculate 3 / 4 ...", {"Find ratio for 23 groups when Risk = 5.00"});
    ExpectFollowing("Calculate 4 / 4 ...", {"Create table of days risk when Risk = 5.00"});
    EXPECT_EQ(ui.log[ui.log.size() - 3], "All calculating is finished.");
    EXPECT_EQ(ui.log[ui.log.size() - 2], "Calculate Daily Risks finished.");
    EXPECT_EQ(ui.log.back(), "");
    EXPECT_EQ(ui.completeNewUserCalls, 1);
    EXPECT_EQ(s.Profile.UserParams.StartDate, test::JobsToday);
    // Nothing is stored before the completion, and the completion makes the folder.
    EXPECT_FALSE(std::filesystem::exists(s.Profile.ProfileDir()));
    EXPECT_TRUE(s.Profile.ProfileUnplaced);
    EXPECT_EQ(s.Run.CloseQuestion,
              "Setting up a new user is not complete. User Hal will be removed. Are you sure you want to quit?");
}

TEST_F(CasesTest, NewUserRealRiskAdjustsTheLimit) {
    s.Market.ProbDeathTables[60][1] = 0.5;  // day 250 is year 0, day 300 year 1
    backend.bankruptByDay[250] = 0;
    backend.bankruptByDay[280] = 50;
    ASSERT_TRUE(RunCalculationCase(s, C::ccNewUser));
    // total 100, weighted 75: the plain limit becomes 5 % x 100 / 75.
    ExpectFollowing("Calculate 3 / 4 ...", {"Find ratio for 23 groups when Risk = 6.67"});
    EXPECT_DOUBLE_EQ(s.Profile.UserParams.RealRisk, 75.0 / 10000);
}

TEST_F(CasesTest, NewUserWithoutWeightedBankruptcyKeepsTheTargetButGetsNoTable) {
    backend.bankruptByDay.assign(301, 0);
    EXPECT_FALSE(RunCalculationCase(s, C::ccNewUser));
    ExpectFollowing("Calculate 3 / 4 ...", {"Find ratio for 23 groups when Risk = 5.00"});
    ASSERT_GE(ui.log.size(), 2u);
    EXPECT_EQ(ui.log[ui.log.size() - 2].rfind("No bankruptcy with a death weight in 10000 simulations", 0), 0u);
    // The status line started by the case is ended, so the elapsed time does not run on.
    EXPECT_EQ(ui.log.back(), "Calculating failed.");
    EXPECT_EQ(ui.status.back(), "Calculating failed.");
    EXPECT_EQ(ui.completeNewUserCalls, 0);
    EXPECT_TRUE(s.Profile.TableDayRisk.empty());
    EXPECT_FALSE(std::filesystem::exists(s.Profile.ProfileDir()));
}

TEST_F(CasesTest, NewUserWithTooLittleCapitalStoresNothing) {
    backend.evPaths = [](const SharesUnderTest&, int32_t, double, TArrayInt& b, TArrayReal& w) { b[1] = static_cast<int32_t>(w.size()); };
    EXPECT_FALSE(RunCalculationCase(s, C::ccNewUser));
    EXPECT_EQ(ui.log[ui.log.size() - 2], "");
    EXPECT_EQ(ui.log.back(), "Calculating is finished.");
    EXPECT_EQ(ui.completeNewUserCalls, 0);
    EXPECT_FALSE(std::filesystem::exists(s.Profile.ProfileDir()));
    EXPECT_TRUE(backend.probes.empty());
    EXPECT_EQ(s.Run.CloseQuestion.Get().rfind("Due to insufficient ETF capital", 0), 0u);
}

TEST_F(CasesTest, NewUserWithAnUnsafeNameIsRefused) {
    s.Profile.UserParams.ScreenName = "../escape";
    s.Profile.CurrentProfile = "../escape";
    EXPECT_FALSE(RunCalculationCase(s, C::ccNewUser));
    EXPECT_EQ(ui.log.size(), 1u);
    EXPECT_TRUE(backend.evCapitals.empty());
    EXPECT_FALSE(std::filesystem::exists(s.Install.ProfilesDir()));
}

// Every series of the installation MinGroupDays days long, through the loader, with line 3 of
// group 5's file damaged.
void LoadPricesWithGroup5Damaged(Session& s) {
    std::string days;
    for (std::size_t i = 0; i < MinGroupDays; ++i) days += FormatDateDMY(test::JobsToday - 200 + i) + "\t1.0003\t1.0009\r\n";
    std::string damaged = days;
    damaged.replace(damaged.find('\t', damaged.find("\r\n", damaged.find("\r\n") + 1)), 1, " ");
    const auto write = [](const std::filesystem::path& f, const std::string& text) {
        std::filesystem::create_directories(f.parent_path());
        std::ofstream(f, std::ios::binary) << text;
    };
    write(s.Install.DataDir() / "price_i.txt", days);
    for (int g = 1; g <= GroupCount; ++g)
        write(s.Install.PricesDir() / (std::to_string(g) + ") g") / "price_i.txt", g == 5 ? damaged : days);
    LoadAllPrices(s.Install, s.Run.Ui(), s.Market);
}

TEST(CaseRefusals, MissingInputsStopEveryCaseBeforeAnyWork) {
    struct Spoil {
        const char* name;
        void (*apply)(Session&);
        std::string line;    // {data} stands for the installation's data folder
        bool bestRatioRuns;  // the search weighs no bankruptcy by age
    };
    const Spoil spoils[] = {
        {"empty group 23", [](Session& ss) { ss.Market.GroupPrices[22] = {}; },
         "Price series of group 23 is empty: nothing can be simulated.", false},
        {"no days at all", [](Session& ss) { ss.Market.BasePrices = {}; },
         "Price series of all days is empty: nothing can be simulated.", false},
        {"age 12", [](Session& ss) { ss.Profile.UserParams.DateOfBirth = test::JobsToday - 12 * 365.25 - 3; },
         "No mortality table for age 12.", true},
        {"horizon past the table", [](Session& ss) { ss.Market.ProbDeathTables[60].resize(1); },
         "The mortality table of age 60 ends before business day 252.", true},
        // A damaged file is named by the case that needs it, not found only empty.
        {"damaged file of group 5", LoadPricesWithGroup5Damaged,
         "Price series of group 5 could not be read: {data}/Prices/5) g/price_i.txt line 3: fewer than three fields "
         "(date, VOO ratio, UPRO ratio) separated by tabs.",
         false},
        {"damaged table of age 60",
         [](Session& ss) {
             std::filesystem::create_directories(ss.Install.ProbDeathDir());
             std::ofstream(ss.Install.ProbDeathDir() / "60).txt", std::ios::binary) << "0.99\r\n1.5\r\n0.98\r\n";
             LoadProbDeath(ss.Install, ss.Run.Ui(), ss.Market);
         },
         "No mortality table for age 60: {data}/Prob_Death/60).txt line 2: the survival probability 1.5 is outside 0 "
         "to 1.",
         true},
    };
    for (const Spoil& sp : spoils) {
        for (C c : {C::ccBestRatio, C::ccNewUser, C::ccRecalcDailyRisks, C::ccCalculateEV}) {
            if (c == C::ccBestRatio && sp.bestRatioRuns) continue;
            SCOPED_TRACE(testing::Message() << sp.name << ", case " << static_cast<int>(c));
            test::JobsSession j;
            CasesTest::Script(j.backend);
            j.CreateProfileFolder();
            sp.apply(j.s);
            EXPECT_FALSE(RunCalculationCase(j.s, c));
            // The recalculation's status line was started by its button: the refusal ends it.
            std::string line = sp.line;
            if (const auto at = line.find("{data}"); at != std::string::npos)
                line.replace(at, 6, j.s.Install.DataDir().string());
            std::vector<std::string> expected{line};
            if (c == C::ccRecalcDailyRisks) expected.push_back("Calculating failed.");
            EXPECT_EQ(j.ui.log, expected);
            EXPECT_TRUE(j.backend.probes.empty());
            EXPECT_TRUE(j.backend.evCapitals.empty());
            EXPECT_EQ(j.backend.simulateByDayCalls, 0);
            EXPECT_EQ(j.FilesIn(""), 0u);
            EXPECT_EQ(j.ui.completeNewUserCalls, 0);
        }
    }
}

// What reaches the memo past the wizard's detail filter: the direct lines and the status texts.
class MemoFrontEnd : public test::RecordingFrontEnd {
public:
    std::vector<std::string> memo;
    void AppendToMemo(const std::string& t) override {
        RecordingFrontEnd::AppendToMemo(t);
        memo.push_back(t);
    }
    void StartCalcStatus(const std::string& t) override {
        RecordingFrontEnd::StartCalcStatus(t);
        memo.push_back(t);
    }
    void FinishCalcStatus(const std::string& t) override {
        RecordingFrontEnd::FinishCalcStatus(t);
        memo.push_back(t);
    }
};

// The wizard shows the engine's detail lines only when asked to: the step lines of a case must
// reach the memo directly, and the detail lines must not.
TEST(CaseLogChannels, OnlyStepLinesAndStatusTextsBypassTheDetailFilter) {
    using Lines = std::vector<std::string>;
    struct Run {
        const char* name;
        C c;
        bool capitalTooLow;
        Lines memo;
    };
    const Run runs[] = {
        {"best ratio", C::ccBestRatio, false,
         {"", "Calculating Best Ratio ( UPRO / VOO ) ...", "", "Calculating finished."}},
        {"recalc", C::ccRecalcDailyRisks, false,
         {"", "Calculate 1 / 2 ...", "Find ratio for 23 groups when Risk = 5.00", "", "Calculate 2 / 2 ...",
          "Create table of days risk when Risk = 5.00", "", "All calculating is finished.",
          "Calculating Table of Days Risk finished."}},
        {"ev", C::ccCalculateEV, false, {"Calculate EV ...", "Calculate EV Finished."}},
        {"new user", C::ccNewUser, false,
         {"", "Calculate min risk for your parameters ...", "Calculate Daily Risks ...", "", "Calculate 1 / 4 ...",
          "Find ratio for 23 groups when Risk = 5.00", "", "Calculate 2 / 4 ...",
          "Find real Risk with probability of death when Risk = 5.00", "", "Calculate 3 / 4 ...",
          "Find ratio for 23 groups when Risk = 5.00", "", "Calculate 4 / 4 ...",
          "Create table of days risk when Risk = 5.00", "", "All calculating is finished.",
          "Calculate Daily Risks finished.", ""}},
        {"new user, capital too low", C::ccNewUser, true,
         {"", "Calculate min risk for your parameters ...", "", "Calculating is finished."}},
    };
    for (const Run& r : runs) {
        SCOPED_TRACE(r.name);
        test::JobsSession j;
        MemoFrontEnd ui;
        j.s.Run.SetFrontEnd(ui);
        CasesTest::Script(j.backend);
        if (r.capitalTooLow)
            j.backend.evPaths = [](const SharesUnderTest&, int32_t, double, TArrayInt& b, TArrayReal& w) {
                b[1] = static_cast<int32_t>(w.size());
            };
        if (r.c != C::ccNewUser) j.CreateProfileFolder();
        RunCalculationCase(j.s, r.c);
        EXPECT_EQ(ui.memo, r.memo);
        // The detail lines were written all the same, through the filtered channel.
        EXPECT_GT(ui.log.size(), r.memo.size());
    }
}

TEST_F(CasesTest, UnsupportedCaseIsShownAndClearsTheBusyFlag) {
    s.Run.CalcRunning = true;
    EXPECT_FALSE(RunCalculationCase(s, static_cast<C>(7)));
    EXPECT_EQ(ui.messages, (std::vector<std::string>{"Unsupported case, please update TCalculationCase type"}));
    EXPECT_FALSE(s.Run.CalcRunning);
}

// A case whose store fails, in the way or on a full disk at any of its files, stores none of
// them, leaves the profile in memory as it was (a later store must not write a limit of a table
// never stored), and says so instead of finishing.
TEST(CaseStoreFailures, AFailedWriteStoresNothingAndIsReportedNotFinished) {
    struct Case {
        const char* name;
        C c;
        int fullAt;  // the file whose write finds the disk full (1 the ratio file, 2 the table, 3 its copy); 0 none
        const char* named;
    };
    const Case cases[] = {
        {"a file where the ratio archive belongs", C::ccBestRatio, 0, "Archive Ratio"},
        {"full at the ratio file", C::ccRecalcDailyRisks, 1, "Archive Ratio"},
        {"full at TableDayRisk.txt", C::ccRecalcDailyRisks, 2, "TableDayRisk.txt"},
        {"full at the table's archive copy", C::ccRecalcDailyRisks, 3, "Archive Tables"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::JobsSession j;
        CasesTest::Script(j.backend);
        j.CreateProfileFolder();
        if (c.fullAt == 0) std::ofstream(j.s.Profile.ProfileDir() / "Archive Ratio") << "in the way";
        j.s.Profile.TableDayRisk.assign(static_cast<std::size_t>(j.s.Profile.UserParams.BusinessDaysLeft) + 1, 0.04);
        const TParameter paramsBefore = j.s.Profile.UserParams;
        const TArrayReal tableBefore = j.s.Profile.TableDayRisk;
        const GroupArray ratiosBefore = j.s.Profile.GroupRatios;
        const std::size_t filesBefore = j.FilesIn("");
        // Each file is written from its start: a write at offset 0 begins the next file.
        int file = 0;
        const WriteFn write = [&](int fd, const void* data, std::size_t size) -> ssize_t {
            if (::lseek(fd, 0, SEEK_CUR) == 0) ++file;
            if (file == c.fullAt) {
                errno = ENOSPC;
                return -1;
            }
            return ::write(fd, data, size);
        };
        {
            // The command line's batch, which the caller renames only after a run that ended well;
            // without one (the window), the case's own.
            FileBatch batch(write);
            if (c.fullAt > 0) j.s.Profile.PendingStores = &batch;
            j.s.Run.CalcRunning = true;
            EXPECT_FALSE(RunCalculationCase(j.s, c.c));
            j.s.Profile.PendingStores = nullptr;
        }
        EXPECT_FALSE(j.s.Run.CalcRunning);
        const std::vector<std::string>& log = j.ui.log;
        ASSERT_GE(log.size(), 2u);
        EXPECT_EQ(log[log.size() - 2].rfind("Calculation failed: Could not save the file ", 0), 0u) << log[log.size() - 2];
        EXPECT_NE(log[log.size() - 2].find(c.named), std::string::npos) << log[log.size() - 2];
        EXPECT_EQ(log.back(), "Calculating failed.");
        EXPECT_EQ(std::find(log.begin(), log.end(), "Calculating finished."), log.end());
        EXPECT_EQ(std::find(log.begin(), log.end(), "All calculating is finished."), log.end());
        EXPECT_EQ(j.FilesIn(""), filesBefore);
        EXPECT_EQ(j.s.Profile.UserParams.TodayRisk, paramsBefore.TodayRisk);
        EXPECT_EQ(j.s.Profile.TableDayRisk, tableBefore);
        EXPECT_EQ(j.s.Profile.GroupRatios, ratiosBefore);
    }
}

// Closing the program, or the user's stop (the Stop button, Escape, Ctrl+C), during any case.
TEST(CaseStops, ClosingDuringAnyCaseEndsItWithoutFurtherOutput) {
    struct Stop {
        const char* name;
        C c;
        int where;  // 0: the n-th bankruptcy batch, 1: the day-by-day run, 2: the n-th EV run
        std::size_t n;
        bool byUser;  // RequestStop: the program goes on, the controls come back, the log says so
    };
    const Stop stops[] = {
        {"best ratio, first batch", C::ccBestRatio, 0, 1, false},
        {"best ratio, factor search", C::ccBestRatio, 0, 400, false},
        {"recalc, search", C::ccRecalcDailyRisks, 0, 40, false},
        {"recalc, table", C::ccRecalcDailyRisks, 1, 1, false},
        {"new user, capital check", C::ccNewUser, 2, 1, false},
        {"new user, first search", C::ccNewUser, 0, 10, false},
        {"new user, real risk", C::ccNewUser, 1, 1, false},
        {"new user, second search", C::ccNewUser, 0, 420, false},
        {"new user, table", C::ccNewUser, 1, 2, false},
        {"ev", C::ccCalculateEV, 2, 1, false},
        {"stopped: best ratio, factor search", C::ccBestRatio, 0, 400, true},
        {"stopped: recalc, table", C::ccRecalcDailyRisks, 1, 1, true},
        {"stopped: new user, second search", C::ccNewUser, 0, 420, true},
        {"stopped: new user, table", C::ccNewUser, 1, 2, true},
        {"stopped: ev", C::ccCalculateEV, 2, 1, true},
    };
    for (const Stop& st : stops) {
        SCOPED_TRACE(st.name);
        test::JobsSession j;
        CasesTest::Script(j.backend);
        j.CreateProfileFolder();
        if (st.c == C::ccNewUser) std::filesystem::remove_all(j.s.Profile.ProfileDir());
        std::size_t linesAtStop = 0, statusAtStop = 0;
        // A stopped case stores nothing, not even what its first steps found.
        const std::size_t filesBefore = j.FilesIn("");
        bool stopped = false;
        auto stop = [&](Session& ss) {
            if (st.byUser)
                EXPECT_TRUE(ss.Run.RequestStop());
            else
                ss.Run.RequestClose();
            stopped = true;
            linesAtStop = j.ui.log.size();
            statusAtStop = j.ui.status.size();
        };
        std::size_t byDay = 0, ev = 0;
        if (st.where == 0) j.backend.afterBatch = [&](std::size_t k) { if (k == st.n) stop(j.s); };
        if (st.where == 1) j.backend.onByDay = [&] { if (++byDay == st.n) stop(j.s); };
        if (st.where == 2) j.backend.evPaths = [&](const SharesUnderTest&, int32_t, double, TArrayInt&, TArrayReal&) {
            if (++ev == st.n) stop(j.s);
        };
        EXPECT_FALSE(ExecuteCalculation(j.s, st.c));
        ASSERT_TRUE(stopped);
        if (st.byUser) {
            EXPECT_FALSE(j.s.Run.AppClosing);
            ASSERT_EQ(j.ui.log.size(), linesAtStop + 2);
            EXPECT_EQ(j.ui.log[linesAtStop], StoppedLogLine);
            ASSERT_EQ(j.ui.status.size(), statusAtStop + 1);
            EXPECT_EQ(j.ui.status.back(), StoppedStatusText);
            EXPECT_EQ(j.ui.enableCalls, (std::vector<bool>{false, true}));
        } else {
            EXPECT_TRUE(j.s.Run.AppClosing);
            EXPECT_EQ(j.ui.log.size(), linesAtStop);
            EXPECT_EQ(j.ui.status.size(), statusAtStop);
            EXPECT_EQ(j.ui.enableCalls, (std::vector<bool>{false}));
        }
        EXPECT_EQ(j.ui.completeNewUserCalls, 0);
        EXPECT_EQ(j.FilesIn(""), filesBefore);
        EXPECT_FALSE(j.s.Run.CalcRunning);
    }
}

// A stop asks nothing when no case runs, holds no later case, and a close begun during a stop is
// not undone by its end.
TEST(CaseStops, AStopEndsOnlyItsOwnRun) {
    test::JobsSession j;
    RunControl& run = j.s.Run;
    EXPECT_FALSE(run.RequestStop());
    EXPECT_FALSE(run.AppClosing);
    run.BeginRun();
    ASSERT_TRUE(run.RequestStop());
    EXPECT_TRUE(run.AppClosing);
    EXPECT_TRUE(run.EndRun());
    EXPECT_FALSE(run.AppClosing);
    EXPECT_FALSE(run.RequestStop());
    EXPECT_FALSE(run.AppClosing);
    run.BeginRun();
    ASSERT_TRUE(run.RequestStop());
    run.RequestClose();
    EXPECT_FALSE(run.EndRun());
    EXPECT_TRUE(run.AppClosing);
}

TEST_F(CasesTest, ThreadRunsOneCaseAndEnablesTheControlsAfterIt) {
    CreateProfileFolder();
    {
        CalculationThread t(s);
        s.Run.CalcRunning = true;
        ASSERT_TRUE(t.Start(C::ccBestRatio));
        t.Join();
        EXPECT_FALSE(t.Running());
        EXPECT_EQ(ui.enableCalls, (std::vector<bool>{false, true}));
        EXPECT_FALSE(s.Run.CalcRunning);
        EXPECT_EQ(ui.log.back(), "Calculating finished.");
    }
    // A case started while the program is ending does not run.
    ui.log.clear();
    ui.enableCalls.clear();
    s.Run.AppClosing = true;
    EXPECT_FALSE(ExecuteCalculation(s, C::ccBestRatio));
    EXPECT_TRUE(ui.log.empty());
    EXPECT_TRUE(ui.enableCalls.empty());
}

TEST_F(CasesTest, ThreadLeftRunningWhenClosingIsJoinedByItsOwner) {
    CreateProfileFolder();
    backend.afterBatch = [this](std::size_t k) {
        if (k == 30) s.Run.AppClosing = true;
    };
    {
        CalculationThread t(s);
        ASSERT_TRUE(t.Start(C::ccRecalcDailyRisks));
    }  // the destructor waits for the stopped case
    EXPECT_EQ(backend.probes.size(), 30u);
    EXPECT_EQ(ui.enableCalls, (std::vector<bool>{false}));
    EXPECT_EQ(FilesIn(""), 0u);
}

}  // namespace
}  // namespace morv
