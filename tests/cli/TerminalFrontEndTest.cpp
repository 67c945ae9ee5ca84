#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <numeric>
#include <regex>
#include <sstream>
#include <thread>

#include "cli/Commands.h"
#include "cli/ProgressLine.h"
#include "model/ProgressShare.h"
#include "cli/TerminalFrontEnd.h"
#include "engine/EngineState.h"
#include "engine/RatioSearch.h"
#include "market/MarketData.h"
#include "model/RunControl.h"
#include "support/RecordingFrontEnd.h"
#include "support/ScriptedBackend.h"
#include "support/TempDir.h"

namespace morv::test {
namespace {

using cli::TerminalFrontEnd;

TEST(TerminalFrontEnd, LogLinesGoToStdoutAndMessagesToStderr) {
    std::ostringstream out, err;
    {
        TerminalFrontEnd ui(out, err, false);
        ui.AddLogLine("first");
        ui.AppendToMemo("");
        ui.StartCalcStatus("Calculation started");
        ui.SetStatusText("Downloaded Price File: x");
        ui.ShowGroupRatios(GroupArray{});
        ui.EnableControls(false);
        ui.ShowMessage("a message");
        ui.ShowError("an error");
        ui.AddMainLogLine("File x not found.");
        ui.FinishCalcStatus("Calculation finished");
    }
    // The loaders' "File ... not found." is a log line like the others.
    EXPECT_EQ(out.str(), "first\n\nCalculation started\nFile x not found.\nCalculation finished\n");
    EXPECT_EQ(err.str(), "a message\nan error\n");
}

// With --json stdout holds only the document; a failed calculation's line is not said twice.
TEST(TerminalFrontEnd, LogLinesGoToStderrBesideADocument) {
    std::ostringstream out, err;
    {
        TerminalFrontEnd ui(out, err, false);
        ui.SetLogToErr(true);
        ui.AppendToMemo("Calculate 1 / 2 ...");
        ui.AddLogLine("Calculation failed: disk full");
        ui.ShowError("an error");
        ui.PrintDocument("{}");
    }
    EXPECT_EQ(out.str(), "{}\n");
    EXPECT_EQ(err.str(), "Calculate 1 / 2 ...\nCalculation failed: disk full\nan error\n");
}

// A refusal's reason that only the log gave is its last paragraph; one that stderr already holds,
// or the lines before a calculation started, are not repeated.
TEST(TerminalFrontEnd, RepeatsTheLogsLastParagraphOnStderr) {
    struct Case {
        const char* what;
        std::function<void(TerminalFrontEnd&)> run;
        std::string err;
    };
    const Case cases[] = {
        {"log only",
         [](TerminalFrontEnd& ui) {
             ui.AddLogLine("loaded");
             ui.AddLogLine("");
             ui.AddLogLine("Today Risk not finded.");
             ui.AppendToMemo("First of all create Table Day Risk.");
         },
         "Today Risk not finded.\nFirst of all create Table Day Risk.\n"},
        {"message after the log", [](TerminalFrontEnd& ui) {
             ui.AddLogLine("a line");
             ui.ShowMessage("Field Stocks should be greater then 0!");
         },
         "Field Stocks should be greater then 0!\n"},
        {"question after the log", [](TerminalFrontEnd& ui) {
             ui.AddLogLine("a line");
             ui.AskYesNo("Go on?", "");
         },
         "Go on? -> No\n"},
        {"log after a message", [](TerminalFrontEnd& ui) {
             ui.ShowMessage("Directory for group 5not finded.");
             ui.AddLogLine("Your Risk is too big.");
         },
         "Directory for group 5not finded.\nYour Risk is too big.\n"},
        {"status started", [](TerminalFrontEnd& ui) {
             ui.AddLogLine("before");
             ui.StartCalcStatus("Calculate EV ...");
             ui.AddLogLine("EV needs at least one simulation.");
         },
         "EV needs at least one simulation.\n"},
        {"log on stderr", [](TerminalFrontEnd& ui) {
             ui.SetLogToErr(true);
             ui.AddLogLine("said once");
         },
         "said once\n"},
        {"nothing logged", [](TerminalFrontEnd&) {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::ostringstream out, err;
        TerminalFrontEnd ui(out, err, false);
        c.run(ui);
        ui.RepeatLogReasonOnErr();
        ui.RepeatLogReasonOnErr();  // said once only
        EXPECT_EQ(err.str(), c.err);
    }
}

TEST(TerminalFrontEnd, QuestionsAreShownAndAnsweredFromThePresetAnswers) {
    std::ostringstream out, err;
    TerminalFrontEnd ui(out, err, false);
    EXPECT_FALSE(ui.AskYesNo("Go on?", "Morv"));
    ui.QueueAnswer(true);
    ui.QueueAnswer(false);
    ui.SetDefaultAnswer(true);
    EXPECT_TRUE(ui.AskYesNo("one", ""));
    EXPECT_FALSE(ui.AskYesNo("two", ""));
    EXPECT_TRUE(ui.AskYesNo("three", ""));
    EXPECT_EQ(err.str(), "Morv: Go on? -> No\none -> Yes\ntwo -> No\nthree -> Yes\n");
    EXPECT_EQ(out.str(), "");
}

TEST(TerminalFrontEnd, CompleteNewUserRunsTheCallbackOfTheSubcommand) {
    std::ostringstream out, err;
    TerminalFrontEnd ui(out, err, false);
    ui.CompleteNewUser();  // none set: nothing happens
    int calls = 0;
    ui.SetCompleteNewUser([&] { ++calls; });
    ui.CompleteNewUser();
    EXPECT_EQ(calls, 1);
}

TEST(TerminalFrontEnd, LinesFromSeveralThreadsStayWhole) {
    std::ostringstream out, err;
    {
        TerminalFrontEnd ui(out, err, true);
        ui.StartCalcStatus("running");
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&ui, t] {
                for (int i = 0; i < 200; ++i) ui.AddLogLine("thread " + std::to_string(t) + " line " + std::to_string(i));
            });
        for (auto& th : threads) th.join();
    }
    std::istringstream lines(out.str());
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        ++count;
        EXPECT_TRUE(line == "running" || line.rfind("thread ", 0) == 0) << line;
    }
    EXPECT_EQ(count, 801);
}

TEST(TerminalFrontEnd, ProgressLineShowsStatusAndElapsedTimeOnStderrOnly) {
    std::ostringstream out, err;
    {
        TerminalFrontEnd ui(out, err, true);
        ui.StartCalcStatus("Searching group 5");
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }  // the ticker stops with the front end
    EXPECT_EQ(out.str(), "Searching group 5\n");
    EXPECT_NE(err.str().find("\rSearching group 5  0:00"), std::string::npos) << err.str();
    EXPECT_EQ(err.str().back(), '\r');  // erased at the end
}

TEST(TerminalFrontEnd, NoProgressLineWhenNotATerminal) {
    std::ostringstream out, err;
    {
        TerminalFrontEnd ui(out, err, false);
        ui.StartCalcStatus("Searching");
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    EXPECT_EQ(err.str(), "");
}

TEST(ProgressLine, ElapsedTimeForms) {
    const std::vector<std::pair<double, std::string>> cases{
        {0, "0:00"}, {7.9, "0:07"}, {60, "1:00"}, {725, "12:05"}, {3600, "1:00:00"}, {3723, "1:02:03"}, {-1, "0:00"}};
    for (const auto& [seconds, text] : cases) EXPECT_EQ(cli::FormatElapsed(seconds), text) << seconds;
}

TEST(ProgressLine, AShorterTextBlanksWhatTheLongerOneLeft) {
    std::ostringstream err;
    cli::ProgressLine line(err);
    line.SetText("long status text");
    line.Draw(1);
    line.SetText("short");
    line.Draw(2);
    EXPECT_EQ(err.str(), "\rlong status text  0:01\rshort  0:02           ");
    line.Erase();
    EXPECT_EQ(err.str().substr(err.str().size() - 13), "\r           \r");
}

}  // namespace
}  // namespace morv::test

namespace morv::test {
namespace {

TEST(ProgressLine, StepLinesOfACalculationAreRecognised) {
    struct Case {
        const char* line;
        bool step;
        int k, n;
    };
    const Case cases[] = {
        {"Calculate 1 / 4 ...", true, 1, 4},     {"Calculate 2 / 2 ...", true, 2, 2},
        {"Calculate 3 / 2 ...", false, 0, 0},    {"Calculate 0 / 4 ...", false, 0, 0},
        {"Calculate EV ...", false, 0, 0},       {"Calculate Daily Risks ...", false, 0, 0},
        {"Calculate 1 / 4", false, 0, 0},        {"Calculate min risk for your parameters ...", false, 0, 0},
    };
    for (const Case& c : cases) {
        int k = 0, n = 0;
        EXPECT_EQ(ParseCalcStep(c.line, k, n), c.step) << c.line;
        if (c.step) {
            EXPECT_EQ(k, c.k) << c.line;
            EXPECT_EQ(n, c.n) << c.line;
        }
    }
}

// The bar shows the steps done before the current one and leaves stdout alone.
TEST(ProgressLine, BarFollowsTheStepLines) {
    std::ostringstream out, err;
    {
        cli::TerminalFrontEnd ui(out, err, true);
        ui.StartCalcStatus("Calculate Daily Risks ...");
        ui.AppendToMemo("Calculate 3 / 4 ...");
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
    }
    EXPECT_EQ(out.str(), "Calculate Daily Risks ...\nCalculate 3 / 4 ...\n");
    EXPECT_NE(err.str().find("\r[##########----------] 2/4 50% Calculate Daily Risks ...  0:00"), std::string::npos)
        << err.str();
}

// Within a step the bar follows the ratio search's groups; the time left comes once a twentieth
// is done after a few seconds.
TEST(ProgressLine, ASearchMovesTheBarWithinItsStep) {
    const std::vector<std::string> twelveGroups(12, "Group 12, Ratio = 100.00 ");
    std::vector<std::string> wholeSearch = twelveGroups;
    wholeSearch.push_back("Original Array of Volatility Group:");
    for (int i = 0; i < 23; ++i) wholeSearch.push_back("Group 1, Ratio = 100.00 ");  // the listing counts not
    wholeSearch.push_back("Final Array of Volatility Group:");
    struct Case {
        const char* what;
        int done, of;
        std::vector<std::string> lines;
        double elapsed;
        std::string drawn;
    };
    const Case cases[] = {
        {"half the groups of step 1 / 4", 0, 4, twelveGroups, 10,
         "\r[##------------------] 0/4 10% Calc  0:10  about 1:25 left"},
        {"a whole search of step 1 / 4", 0, 4, wholeSearch, 10, "\r[#####---------------] 0/4 25% Calc  0:10  about 0:30 left"},
        {"too early to estimate", 0, 4, twelveGroups, 0.5, "\r[##------------------] 0/4 10% Calc  0:00"},
        {"a search without steps", 0, 0, twelveGroups, 10, "\r[########------------] 41% Calc  0:10  about 0:13 left"},
        {"a step line starts its step empty", 1, 2, {}, 10, "\r[##########----------] 1/2 50% Calc  0:10  about 0:10 left"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::ostringstream err;
        cli::ProgressLine line(err);
        line.SetText("Calc");
        line.Follow("Start...");
        for (const auto& l : twelveGroups) line.Follow(l);
        line.SetStep(c.done, c.of);
        line.Follow("Start...");
        for (const auto& l : c.lines) line.Follow(l);
        line.Draw(c.elapsed);
        EXPECT_EQ(err.str(), c.drawn);
    }
}

// Runs whose groups take unequal times, followed line by line against a clock: once a tenth is
// done, the time left that the line would show is within a quarter of the time that was left.
TEST(ProgressLine, TheTimeLeftHoldsAgainstTheMeasuredTime) {
    struct Run {
        const char* what;
        int steps;                      // 0: a search alone (best ratio)
        std::vector<double> groupTime;  // seconds of each group searched, in turn
    };
    const Run runs[] = {
        {"even groups", 0, {4}},
        {"groups alternating 3 and 5 s", 0, {3, 5}},
        {"slow and fast groups in turn", 0, {2, 6, 4, 5, 3}},
        {"two searches as steps", 2, {3, 5, 4}},
    };
    for (const Run& r : runs) {
        SCOPED_TRACE(r.what);
        // The lines of the run with the time at which each is reported.
        std::vector<std::pair<double, std::string>> lines;
        double t = 0;
        std::size_t g = 0;
        auto search = [&] {
            lines.push_back({t, "Start..."});
            const double start = t;
            for (int i = 0; i < 23; ++i) {
                t += r.groupTime[g++ % r.groupTime.size()];
                lines.push_back({t, "Group " + std::to_string(i + 1) + ", Ratio = 50.00 "});
            }
            // Then the common scale factor is searched, in about a quarter of the groups' time.
            lines.push_back({t, "Original Array of Volatility Group:"});
            t += (t - start) / 4;
            lines.push_back({t, "Final Array of Volatility Group:"});
        };
        for (int k = 1; k <= std::max(r.steps, 1); ++k) {
            if (r.steps > 0) lines.push_back({t, "Calculate " + std::to_string(k) + " / " + std::to_string(r.steps) + " ..."});
            search();
        }
        const double total = t;
        ProgressShare share;
        int checked = 0;
        for (const auto& [at, line] : lines) {
            share.Follow(line);
            if (share.Share() < 0.1 || share.Share() >= 1) continue;
            const auto left = SecondsLeft(share.Share(), at);
            ASSERT_TRUE(left.has_value()) << line << " at " << at;
            EXPECT_NEAR(*left, total - at, (total - at) / 4) << line << " at " << at;
            ++checked;
        }
        EXPECT_GT(checked, 10);
    }
}

// The plan's work against the count: a simulation's share is its path-days walked, a later step
// weighs its work, and a new calculation forgets the plan.
TEST(ProgressLine, PlannedWorkAndCountedPathDaysMoveTheShare) {
    const WorkStep weighted{WorkKind::Weighted, 100, 10}, single{WorkKind::Weighted, 200, 10}, search{WorkKind::Search, 20, 10};
    const std::vector<std::string> wholeSearch = {"Start...", "Group 12, Ratio = 0.00 ",
                                                  "Original Array of Volatility Group:", "Final Array of Volatility Group:"};
    struct Case {
        const char* what;
        std::vector<WorkStep> steps;
        std::vector<std::pair<int64_t, std::vector<std::string>>> events;  // path-days walked, then lines
        double share;
    };
    const Case cases[] = {
        {"half a simulation's paths walked", {single}, {{1000, {}}}, 0.5},
        {"a quarter of the last of two equal simulations", {weighted, weighted},
         {{0, {"Calculate 1 / 2 ..."}}, {1000, {"Calculate 2 / 2 ..."}}, {250, {}}}, 0.625},
        {"more walked than planned", {single}, {{3000, {}}}, 1},
        {"a search that walked nothing before half of the last step", {search, weighted},
         {{0, {"Calculate 1 / 2 ..."}}, {0, wholeSearch}, {0, {"Calculate 2 / 2 ..."}}, {500, {}}}, 0.5},
        {"a search done", {search}, {{0, wholeSearch}, {400, {}}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WorkCount count;
        count.Add(7);  // what came before the plan does not count
        ProgressShare share;
        share.Plan(ProgressPlan{c.steps, &count, count.Done(), std::nullopt, 4});
        for (const auto& [walked, lines] : c.events) {
            count.Add(walked);
            for (const auto& line : lines) share.Follow(line);
        }
        EXPECT_NEAR(share.Share(), c.share, 1e-9);
    }
    WorkCount count;
    ProgressShare share;
    share.Plan(ProgressPlan{{single}, &count, 0, std::nullopt, 1});
    count.Add(1000);
    share.Restart();
    EXPECT_EQ(share.Share(), 0);
    EXPECT_FALSE(share.Started());
}

// An EV whose walk came quickly at its end and then stalls (its uncounted tail): the pace of the
// stall is lower than the one the share was last drawn at, yet the share shown does not go back.
TEST(ProgressLine, TheShareDoneNeverGoesBackWhenThePaceDrops) {
    WorkCount count;
    ProgressShare share;
    share.Plan(ProgressPlan{{WorkStep{WorkKind::Ev, 1000, 4000}}, &count, 0, std::nullopt, 2});
    auto after = [&](int64_t walked, int milliseconds) {
        count.Add(walked);
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
        return share.Share();
    };
    std::vector<double> shown = {after(200'000, 400), after(3'800'000, 400)};
    for (int i = 0; i < 3; ++i) shown.push_back(after(0, 200));
    EXPECT_GT(shown[1], shown[0]);
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end())) << ::testing::PrintToString(shown);
}

// The groups a search still visits: outwards from the middle group, into one half after a 0 or a
// 1 there, no further calmer after a 1 and no further more volatile after a 0.
TEST(ProgressLine, ASearchsGroupsLeftFollowItsOrder) {
    GroupArray half{};
    half.fill(0.5);
    GroupArray zerosFrom15 = half;
    for (int g = 15; g < GroupCount; ++g) zerosFrom15[g] = 0;
    struct Case {
        const char* what;
        std::vector<std::pair<int, double>> known;
        GroupArray guess;
        int left;
    };
    const Case cases[] = {
        {"nothing known, every share between", {}, half, 23},
        {"nothing known, the prior", {}, PriorShares(), 18},
        {"the middle group at 0: the calmer half only", {{11, 0.0}}, half, 11},
        {"the middle group at 1: the volatile half only", {{11, 1.0}}, half, 11},
        {"a calmer group at 1 ends the walk down", {{11, 0.5}, {10, 1.0}}, half, 11},
        {"a volatile group at 0 ends the walk up", {{11, 0.5}, {12, 0.0}}, half, 11},
        {"a guessed 0 ends the walk up", {{11, 0.5}}, zerosFrom15, 15},
        {"the calmer walk done", {{11, 0.5}, {10, 0.5}, {9, 0.5}, {8, 0.5}, {7, 0.5}, {6, 0.5}, {5, 0.5}, {4, 0.5},
                                  {3, 0.5}, {2, 0.5}, {1, 0.5}, {0, 0.5}}, zerosFrom15, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KnownShares known{};
        for (const auto& [g, r] : c.known) known[static_cast<std::size_t>(g)] = r;
        EXPECT_EQ(ForecastSearch(known, c.guess).GroupsLeft, c.left);
    }
    EXPECT_EQ(GuessFromShares(zerosFrom15), zerosFrom15);
    int g = -1;
    double r = -1;
    EXPECT_TRUE(ParseGroupLine("Group 12, Ratio = 98.90 ", g, r));
    EXPECT_EQ(g, 11);
    EXPECT_NEAR(r, 0.989, 1e-12);
    for (const char* other : {"Group 24, Ratio = 1.00 ", "Group 0, Ratio = 1.00 ", "Group 3 Ratio = 1.00", "Groups"})
        EXPECT_FALSE(ParseGroupLine(other, g, r)) << other;
}

// The probe lines of the engine's own scale-factor search, on a backend whose bankruptcy chance
// is a tenth of the mean share under test (the limit between two grid points, so the bisection
// never wanders) or, with `noisy`, one that reads points near that limit wrongly at their first
// probes, so the pair of neighbours moves.
std::vector<std::string> ScaleProbeLines(double share, double risk, int32_t numSim, bool noisy) {
    RecordingFrontEnd ui;
    ScriptedBackend backend;
    RunControl run{ui};
    MarketData market;
    EngineState engine;
    engine.Backend = &backend;
    auto addDay = [](TArrPriceData& a) {
        a.Date.push_back(0);
        a.VOORatio.push_back(1.0);
        a.UPRORatio.push_back(1.0);
        a.Volat.push_back(0.0);
    };
    addDay(market.BasePrices);
    for (auto& g : market.GroupPrices) addDay(g);
    backend.probability = [&, numSim](const Probe& probe, const TRatioEntry& e) {
        const double p = std::accumulate(probe.groupRatios.begin(), probe.groupRatios.end(), 0.0) / GroupCount / 10;
        const bool early = e.SimCount <= 2 * std::max(1, numSim / 5);
        if (noisy && early && std::fabs(p - risk) < 0.0003) return p < risk ? risk + 0.01 : risk - 0.01;
        return p;
    };
    GroupArray shares{};
    shares.fill(share);
    const EngineContext ctx{run, market, engine};
    EXPECT_TRUE(FindRatioKoef(ctx, {{100, 1000, 1, false, 0}, numSim, risk}, shares, shares).Grid.Found());
    std::vector<std::string> lines;
    for (const auto& line : ui.log)
        if (line.rfind("DeltaProc = *", 0) == 0) lines.push_back(line);
    return lines;
}

// The scale factor's bisection followed from its probe lines: a walk that never wanders takes at
// least the fewest probes the follower counts after each line, and at most two more (which
// neighbours the narrowing probed depends on where the limit lies); every walk, wandering or
// not, ends when it says none are left.
TEST(ProgressLine, AScaleFactorsProbesLeftFollowItsBisection) {
    struct Case {
        const char* what;
        double share, risk;
        int32_t numSim;
        int probesToEnd;
        bool noisy;
    };
    const Case cases[] = {
        {"shares that may grow", 0.4, 0.0505, 1000, 5, false},
        {"shares that must shrink", 0.8, 0.0505, 1000, 5, false},
        {"a point that needs six probes", 0.8, 0.0505, 1001, 6, false},
        {"shares that must shrink, the limit near the grid's top", 0.5, 0.04995, 1000, 5, false},
        {"a pair that wanders", 0.4, 0.0505, 1000, 5, true},
        {"a pair that wanders, shares that must shrink", 0.8, 0.0505, 1000, 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::string> lines = ScaleProbeLines(c.share, c.risk, c.numSim, c.noisy);
        ASSERT_GE(lines.size(), 10u);
        ScaleWalk walk(c.probesToEnd);
        if (!c.noisy) {
            EXPECT_LE(walk.FewestLeft(), static_cast<int>(lines.size()));
        }
        for (std::size_t i = 0; i < lines.size(); ++i) {
            walk.Follow(lines[i]);
            const int left = static_cast<int>(lines.size() - 1 - i);
            if (!c.noisy) {
                EXPECT_LE(walk.FewestLeft(), left) << lines[i] << " (line " << i + 1 << ")";
                EXPECT_GE(walk.FewestLeft(), left - 2) << lines[i] << " (line " << i + 1 << ")";
            }
            if (left > 0) {
                EXPECT_GT(walk.ProbesLeft(), 0) << lines[i] << " (line " << i + 1 << ")";
            }
        }
        EXPECT_EQ(walk.Probes(), static_cast<int>(lines.size()));
        EXPECT_EQ(walk.ProbesLeft(), 0);
        if (c.noisy) {
            EXPECT_GT(lines.size(), ScaleProbeLines(c.share, c.risk, c.numSim, false).size());
        }
    }
    // A line the bisection cannot have taken leaves the walk to the average.
    ScaleWalk lost;
    for (const char* line : {"DeltaProc = *0.5000 ", "DeltaProc = *0.9000 "}) lost.Follow(line);
    EXPECT_EQ(lost.FewestLeft(), 0);
    EXPECT_GT(lost.ProbesLeft(), 5);
}

// A search's scale factor at its last probe: only that probe is left, whatever the bisection
// took, and the share counts its path-days walked.
TEST(ProgressLine, AScaleFactorsLastProbeLeavesOnlyItself) {
    const std::vector<std::string> lines = ScaleProbeLines(0.4, 0.0505, 1000, true);
    const WorkStep search{WorkKind::Search, 200, 100, 5};
    struct Case {
        const char* what;
        double ofLastProbe;  // walked of the last probe
        double share;        // in probes: done against done and left
    };
    const double done = static_cast<double>(lines.size());  // the direction probe and all but the last
    const Case cases[] = {
        {"half of it walked", 0.5, (done + 0.5) / (done + 1)},
        {"all of it walked: the least a probe keeps left", 1, (done + 1) / (done + 1.1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WorkCount count;
        ProgressShare share;
        share.Plan(ProgressPlan{{search}, &count, 0, std::nullopt, 2});
        share.Follow("Start...");
        share.Follow("Original Array of Volatility Group:");
        for (const auto& line : lines) {
            count.Add(search.PathDays());
            share.Follow(line);
        }
        count.Add(static_cast<int64_t>(c.ofLastProbe * static_cast<double>(search.PathDays())));
        EXPECT_NEAR(share.Share(), c.share, 1e-9);
    }
}

// Text written to a stream, piece by piece, each with the time it came.
class TimedText : public std::streambuf {
public:
    using Clock = std::chrono::steady_clock;
    struct Piece {
        Clock::time_point at;
        std::string text;
    };
    std::vector<Piece> Pieces() {
        std::lock_guard lock(mutex_);
        return pieces_;
    }
    std::string Text() {
        std::string all;
        for (const Piece& p : Pieces()) all += p.text;
        return all;
    }

protected:
    int overflow(int c) override {
        if (c != traits_type::eof()) Note(std::string(1, static_cast<char>(c)));
        return c;
    }
    std::streamsize xsputn(const char* text, std::streamsize n) override {
        Note(std::string(text, static_cast<std::size_t>(n)));
        return n;
    }

private:
    void Note(std::string text) {
        std::lock_guard lock(mutex_);
        pieces_.push_back({Clock::now(), std::move(text)});
    }
    std::mutex mutex_;
    std::vector<Piece> pieces_;
};

// One drawing of the progress line: when it came, its percent and the time left it showed.
struct Drawing {
    TimedText::Clock::time_point at;
    int percent = -1;
    std::optional<int> left;
    std::string text;
};

std::vector<Drawing> DrawingsOf(const std::vector<TimedText::Piece>& pieces) {
    std::vector<Drawing> drawings;
    for (const auto& piece : pieces) {
        if (piece.text.find('\r') != std::string::npos || drawings.empty()) drawings.push_back({piece.at, -1, {}, {}});
        drawings.back().text += piece.text;
    }
    static const std::regex percent(R"(\] (?:\d+/\d+ )?(\d+)% )"), left(R"(about (\d+):(\d\d) left)");
    for (Drawing& d : drawings) {
        std::smatch m;
        if (std::regex_search(d.text, m, percent)) d.percent = std::stoi(m[1]);
        if (std::regex_search(d.text, m, left)) d.left = std::stoi(m[1]) * 60 + std::stoi(m[2]);
    }
    return drawings;
}

// An EV run on the bundled data, as a terminal shows it: its share done grows as its paths are
// walked (a small new user first, then its EV with more simulations, long enough to be drawn).
TEST(ProgressLine, AnEvRunShowsItsShareDone) {
    namespace fs = std::filesystem;
    TempDir home;
    const fs::path install = MORV_INSTALL_DIR;
    for (const char* data : {"Prices", "Prob_Death"}) fs::create_directory_symlink(install / data, home.path() / data);
    for (const char* file : {"SNP_500.txt", "price_i.txt"}) fs::copy_file(install / file, home.path() / file);
    auto run = [&](std::vector<std::string> args, TimedText& errText) {
        const std::vector<std::string> common = {"--home", home.path().string(), "--today", "20.12.2026",
                                                 "--seed", "11", "--threads", "2"};
        args.insert(args.end(), common.begin(), common.end());
        std::ostringstream out;
        std::ostream err(&errText);
        return cli::RunCli(args, "", out, err, cli::Subcommands(), true);
    };
    TimedText setUp;
    ASSERT_EQ(run({"new-user", "--name", "Pace", "--born", "01.01.1961", "--stocks", "1000000", "--expenses", "2000",
                   "--sims", "1000", "--min-capital", "no"},
                  setUp),
              0);
    const fs::path ini = home.path() / "Profiles" / "Pace" / "profile.ini";
    std::string text = TempDir::Read(ini);
    const std::size_t at = text.find("NumSim=1000");
    ASSERT_NE(at, std::string::npos) << text;
    text.replace(at, 11, "NumSim=5000");
    home.Write("Profiles/Pace/profile.ini", text);

    TimedText err;
    ASSERT_EQ(run({"ev", "--profile", "Pace"}, err), 0);
    std::vector<int> shown;
    for (const Drawing& d : DrawingsOf(err.Pieces()))
        if (d.text.find("Calculate EV ...") != std::string::npos && d.percent >= 0) shown.push_back(d.percent);
    ASSERT_FALSE(shown.empty()) << "no share drawn for the EV run";
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](int p) { return p > 0 && p < 100; }))
        << shown.front() << " to " << shown.back();
}

}  // namespace
}  // namespace morv::test

namespace morv::test {
namespace {

// Real runs on the bundled data, drawn on a terminal: every time left shown once a tenth is done
// is within a quarter of the time that was then really left. The line shows whole seconds, so an
// estimate holds when its second overlaps the quarter; the last two seconds, where a quarter is
// below that, are not judged.
// The estimates a real new user, best ratio and EV showed once a tenth was done, against the time
// then really left: the misses, or nothing when every estimate held.
std::string TimeLeftMisses() {
    namespace fs = std::filesystem;
    using Clock = TimedText::Clock;
    TempDir home;
    const fs::path install = MORV_INSTALL_DIR;
    for (const char* data : {"Prices", "Prob_Death"}) fs::create_directory_symlink(install / data, home.path() / data);
    for (const char* file : {"SNP_500.txt", "price_i.txt"}) fs::copy_file(install / file, home.path() / file);
    const fs::path ini = home.path() / "Profiles" / "Pace" / "profile.ini";
    auto setSims = [&](const std::string& sims) {
        std::string text = TempDir::Read(ini);
        const std::size_t at = text.find("NumSim=");
        if (at == std::string::npos) throw std::runtime_error("no NumSim in " + text);
        text.replace(at, text.find('\r', at) - at, "NumSim=" + sims);
        home.Write("Profiles/Pace/profile.ini", text);
    };
    struct Run {
        const char* what;
        std::vector<std::string> args;
        std::string sims;  // set in the profile before the run; empty: the arguments say
        std::string status, finished;
    };
    const Run runs[] = {
        {"a new user",
         {"new-user", "--name", "Pace", "--born", "01.01.1961", "--stocks", "1000000", "--expenses", "2000", "--sims",
          "6000", "--min-capital", "no"},
         "", "Calculate Daily Risks ...", "Calculate Daily Risks finished."},
        {"a best ratio", {"best-ratio", "--profile", "Pace"}, "16000", "Calculating Best Ratio ( UPRO / VOO ) ...",
         "Calculating finished."},
        {"an EV", {"ev", "--profile", "Pace"}, "60000", "Calculate EV ...", "Calculate EV Finished."},
    };
    std::string misses;
    for (const Run& r : runs) {
        if (!r.sims.empty()) setSims(r.sims);
        std::vector<std::string> args = r.args;
        for (const char* a : {"--today", "20.12.2026", "--seed", "11", "--threads", "2"}) args.push_back(a);
        args.insert(args.end(), {"--home", home.path().string()});
        TimedText outText, errText;
        std::ostream out(&outText), err(&errText);
        if (cli::RunCli(args, "", out, err, cli::Subcommands(), true) != 0)
            throw std::runtime_error(std::string(r.what) + " failed: " + errText.Text());
        std::optional<Clock::time_point> end;
        for (const auto& piece : outText.Pieces())
            if (piece.text.find(r.finished) != std::string::npos) end = piece.at;
        if (!end) throw std::runtime_error(std::string(r.what) + " printed no finish line");
        std::ostringstream seen;
        int judged = 0, wrong = 0;
        for (const Drawing& d : DrawingsOf(errText.Pieces())) {
            if (d.text.find(r.status) == std::string::npos || !d.left) continue;
            const double really = std::chrono::duration<double>(*end - d.at).count();
            seen << d.percent << "% " << *d.left << "s/" << really << "s; ";
            if (really < 2 || d.percent < 10) continue;
            ++judged;
            if (*d.left > 1.25 * really || *d.left + 1 < 0.75 * really) ++wrong;
        }
        if (wrong > 0 || judged < 2)
            misses += std::string(r.what) + ": " + std::to_string(wrong) + " of " + std::to_string(judged) +
                      " estimates wrong: " + seen.str() + "\n";
    }
    return misses;
}

// A measurement rather than a check of the code: the time left is taken at the pace measured so
// far, so another program that changes the machine's pace within a run makes estimates miss. It
// runs when MORV_TIME_LEFT_TRIAL is set, on a quiet machine; a second try must hold when the first
// missed. Under a sanitizer the pace of the instrumented code says nothing of the real one.
TEST(ProgressLine, TheTimeLeftHoldsOnRealRuns) {
    if (!std::getenv("MORV_TIME_LEFT_TRIAL")) GTEST_SKIP() << "a timing trial: set MORV_TIME_LEFT_TRIAL to run it";
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "timing under a sanitizer";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    GTEST_SKIP() << "timing under a sanitizer";
#endif
#endif
    std::string misses;
    for (int attempt = 0; attempt < 2; ++attempt) {
        const std::string missed = TimeLeftMisses();
        if (missed.empty()) return;
        misses += "try " + std::to_string(attempt + 1) + ":\n" + missed;
    }
    ADD_FAILURE() << misses;
}

}  // namespace
}  // namespace morv::test
