#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <chrono>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include "CliRun.h"
#include "cli/CliErrors.h"
#include "cli/Subcommand.h"
#include "engine/Workers.h"
#include "model/Dates.h"
#include "jobs/Session.h"
#include "support/TempDir.h"

namespace morv::test {
namespace {

// What a subcommand saw of its invocation.
struct Seen {
    bool ran = false;
    std::string home, name;
    bool flag = false;
    int32_t threads = 0;
    int32_t engineThreads = -1;
    std::size_t unitThreads = 0;  // the threads that ran the engine's units of one batch
    uint32_t randSeed = 0;
    std::vector<uint32_t> ticks;
    double now = 0;
};

std::vector<cli::Subcommand> ProbeTable(Seen& seen) {
    auto run = [&seen](cli::Invocation& inv) {
        seen.ran = true;
        seen.home = inv.session.Install.Home().string();
        seen.name = inv.Value("--name");
        seen.flag = inv.Has("--flag");
        seen.threads = inv.session.Engine.CpuCount;
        seen.engineThreads = inv.session.Engine.EngineThreads;
        if (seen.name == "units") {
            std::mutex m;
            std::set<std::thread::id> ids;
            RunWorkers(inv.session.Engine, inv.session.Engine.CpuCount, [&](int32_t) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                const std::lock_guard<std::mutex> lock(m);
                ids.insert(std::this_thread::get_id());
            });
            seen.unitThreads = ids.size();
        }
        seen.randSeed = inv.session.Engine.RandSeed;
        for (int k = 0; k < 3; ++k) seen.ticks.push_back(inv.session.Run.TickCount());
        seen.now = inv.session.Run.Now();
        if (seen.name == "refuse") throw cli::RequestRefused("refused on purpose");
        if (seen.name == "quiet") {
            // A refusal the log alone tells, as the calculations' checks do.
            inv.session.Run.Ui().AddLogLine("");
            inv.session.Run.Ui().AddLogLine("not said on stderr");
            inv.session.Run.Ui().AddLogLine("refused in the log");
            return 1;
        }
        inv.Real("--ratio", 1.0);
        return 0;
    };
    return {{"probe", "test probe", {{"--name", "NAME", true, ""}, {"--flag", "", false, ""}, {"--ratio", "X", false, ""}}, run},
            {"other", "another", {}, [](cli::Invocation&) { return 0; }}};
}

struct UsageCase {
    std::vector<std::string> args;
    int code;
    std::string errPart;
    bool realTable = false;  // morv-cli's own subcommands instead of the probe
};

class CommandLineCodes : public ::testing::TestWithParam<UsageCase> {};

TEST_P(CommandLineCodes, ExitCodeAndMessage) {
    const UsageCase& c = GetParam();
    Seen seen;
    auto r = c.realTable ? RunMorvCli(c.args) : RunMorvCli(c.args, ProbeTable(seen));
    EXPECT_EQ(r.code, c.code) << r.err;
    EXPECT_NE(r.err.find(c.errPart), std::string::npos) << r.err;
    if (c.code == 2) {
        EXPECT_NE(r.err.find("usage: morv-cli"), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, CommandLineCodes,
    ::testing::Values(UsageCase{{}, 2, "no subcommand"}, UsageCase{{"frob"}, 2, "unknown subcommand \"frob\""},
                      UsageCase{{"--bogus", "probe", "--name", "x"}, 2, "unknown option --bogus"},
                      UsageCase{{"probe", "--name", "x", "--bogus"}, 2, "unknown option --bogus"},
                      UsageCase{{"--name", "x", "probe"}, 2, "unknown option --name"},
                      UsageCase{{"probe"}, 2, "probe needs --name NAME"},
                      UsageCase{{"probe", "--name"}, 2, "--name needs a value"},
                      UsageCase{{"probe", "--name", "--flag"}, 2, "--name needs a value"},
                      UsageCase{{"probe", "--name", "x", "--flag=1"}, 2, "--flag takes no value"},
                      UsageCase{{"probe", "--name", "x", "extra"}, 2, "unexpected argument \"extra\""},
                      UsageCase{{"probe", "other"}, 2, "unexpected argument \"other\""},
                      UsageCase{{"--threads", "0", "probe", "--name", "x"}, 2, "--threads"},
                      UsageCase{{"--threads", "two", "probe", "--name", "x"}, 2, "--threads"},
                      UsageCase{{"probe", "--name", "x", "--today", "31.02.2001"}, 2, "--today"},
                      UsageCase{{"probe", "--name", "x", "--today", "2001-02-29"}, 2, "--today"},
                      UsageCase{{"probe", "--name", "x", "--today", "03-01-2001"}, 2, "--today"},
                      UsageCase{{"probe", "--name", "x", "--today", "2001-01-03 10:00"}, 2, "--today"},
                      UsageCase{{"probe", "--name", "x", "--seed", "-1"}, 2, "--seed"},
                      UsageCase{{"probe", "--name", "x", "--seed", "4294967296"}, 2, "--seed"},
                      UsageCase{{"probe", "--name", "x", "--home"}, 2, "--home needs a value"},
                      UsageCase{{"probe", "--name", "x", "--ratio", "1,5"}, 2, "--ratio needs a number"},
                      UsageCase{{"probe", "--name", "x", "--name", "y"}, 2, "--name is given twice"},
                      UsageCase{{"probe", "--name=x", "--name", "x"}, 2, "--name is given twice"},
                      UsageCase{{"probe", "--name", "x", "--flag", "--flag"}, 2, "--flag is given twice"},
                      UsageCase{{"--seed", "1", "probe", "--name", "x", "--seed", "2"}, 2, "--seed is given twice"},
                      UsageCase{{"--home", "a", "probe", "--home=b", "--name", "x"}, 2, "--home is given twice"},
                      UsageCase{{"probe", "--name", "x", "--ratio", "1", "--ratio", "2"}, 2, "--ratio is given twice"},
                      // A mistyped name is answered with the one it is closest to, if one is.
                      UsageCase{{"advice"}, 2, "unknown subcommand \"advice\" (did you mean advise?)\n", true},
                      UsageCase{{"recalc", "--profile", "Demo"}, 2, "(did you mean recalc-risks?)", true},
                      UsageCase{{"new_user"}, 2, "(did you mean new-user?)", true},
                      UsageCase{{"porbe", "--name", "x"}, 2, "unknown subcommand \"porbe\" (did you mean probe?)"},
                      UsageCase{{"xyzzy"}, 2, "unknown subcommand \"xyzzy\"\n"},
                      UsageCase{{"advise", "--profil", "Demo"}, 2, "unknown option --profil (did you mean --profile?)", true},
                      UsageCase{{"probe", "--name", "x", "--flga"}, 2, "unknown option --flga (did you mean --flag?)"},
                      UsageCase{{"probe", "--name", "x", "--tday", "03.01.2001"}, 2, "(did you mean --today?)"},
                      UsageCase{{"probe", "--name", "x", "--zzz"}, 2, "unknown option --zzz\n"},
                      // A two-digit year names no century: refused, not guessed.
                      UsageCase{{"probe", "--name", "x", "--today", "01.12.26"}, 2,
                                "--today needs a four-digit year: \"01.12.26\" could be 1926 or 2026"},
                      UsageCase{{"probe", "--name", "x", "--today", "01.01.30"}, 2, "could be 1930 or 2030"},
                      UsageCase{{"probe", "--name", "x", "--today", "1.1.99"}, 2, "could be 1999 or 2099"},
                      UsageCase{{"probe", "--name", "x", "--today", "03.01.2001 10:00"}, 2, "--today"},
                      UsageCase{{"probe", "--name", "x", "--today", "03.01.01"}, 2, "--today needs a four-digit year"},
                      UsageCase{{"new-user", "--name", "x", "--born", "15.06.60", "--home", "/nonexistent/morv"}, 2,
                                "--born needs a four-digit year: \"15.06.60\" could be 1960 or 2060", true},
                      UsageCase{{"new-user", "--name", "x", "--born", "1960-06-15x", "--home", "/nonexistent/morv"}, 2,
                                "--born needs a date dd.mm.yyyy or yyyy-mm-dd", true},
                      UsageCase{{"explain", "--profile", "Demo", "--group", "24", "--home", "/nonexistent/morv"}, 2,
                                "--group needs a whole number from 1 to 23, not \"24\"", true},
                      UsageCase{{"explain", "--profile", "Demo", "--group", "0", "--home", "/nonexistent/morv"}, 2,
                                "--group needs a whole number from 1 to 23", true},
                      UsageCase{{"explain", "--profile", "Demo", "--sims", "0", "--home", "/nonexistent/morv"}, 2,
                                "--sims needs a whole number from 1 to 100000000, not \"0\"", true},
                      UsageCase{{"record", "--profile", "Demo", "--stocks", "1e300", "--home", "/nonexistent/morv"}, 2,
                                "--stocks 1e300: the capital is an amount from 0 to 1000000000000", true},
                      UsageCase{{"record", "--profile", "Demo", "--stocks", "1e400", "--home", "/nonexistent/morv"}, 2,
                                "--stocks needs a number, not \"1e400\"", true},
                      UsageCase{{"probe", "--name", "refuse"}, 1, "refused on purpose"},
                      UsageCase{{"probe", "--name", "quiet"}, 1, "not said on stderr\nrefused in the log\n"},
                      UsageCase{{"probe", "--name", "x", "--ratio", "1.5"}, 0, ""},
                      UsageCase{{"--bogus", "--help"}, 0, ""}));

TEST(CommandLine, HelpPrintsTheGeneralOrTheSubcommandUsageOnStdout) {
    Seen seen;
    auto general = RunMorvCli({"--help"}, ProbeTable(seen));
    EXPECT_EQ(general.code, 0);
    EXPECT_NE(general.out.find("probe  test probe"), std::string::npos) << general.out;
    EXPECT_NE(general.out.find("--seed"), std::string::npos);
    auto probe = RunMorvCli({"probe", "--help"}, ProbeTable(seen));
    EXPECT_EQ(probe.code, 0);
    EXPECT_EQ(probe.out.rfind("usage: morv-cli probe --name NAME [--flag] [--ratio X] [common options]\n", 0), 0u)
        << probe.out;
    EXPECT_FALSE(seen.ran);
}

TEST(CommandLine, ShortHelpAndVersionAnswerOnStdoutWithoutRunning) {
    Seen seen;
    EXPECT_EQ(RunMorvCli({"-h"}, ProbeTable(seen)).out, RunMorvCli({"--help"}, ProbeTable(seen)).out);
    EXPECT_EQ(RunMorvCli({"probe", "-h"}, ProbeTable(seen)).out, RunMorvCli({"probe", "--help"}, ProbeTable(seen)).out);
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--version"},
                                                 {"probe", "--name", "x", "--version"},
                                                 {"--bogus", "--version"}}) {
        auto r = RunMorvCli(args, ProbeTable(seen));
        EXPECT_EQ(r.code, 0) << args[0];
        EXPECT_EQ(r.err, "") << args[0];
        // One line: the program's name and a version number.
        EXPECT_EQ(r.out.rfind("morv-cli ", 0), 0u) << r.out;
        ASSERT_GT(r.out.size(), 10u);
        EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(r.out[9]))) << r.out;
        EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << r.out;
    }
    EXPECT_FALSE(seen.ran);
}

// Each help text lists its options and subcommands with their descriptions in one column.
TEST(CommandLine, HelpTextsAreInAlignedColumns) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--help"}, {"new-user", "--help"}}) {
        const std::string out = RunMorvCli(args).out;
        std::istringstream lines(out);
        std::string line;
        std::vector<std::size_t> columns;
        while (std::getline(lines, line)) {
            // A block of "  name  description" rows ends at a line that does not start with blanks.
            if (line.rfind("  ", 0) != 0) {
                for (std::size_t c : columns) EXPECT_EQ(c, columns.front()) << out;
                columns.clear();
                continue;
            }
            // Prose (the files paragraph) has no gap between columns.
            const std::size_t gap = line.find("  ", 2);
            if (gap == std::string::npos) continue;
            columns.push_back(line.find_first_not_of(' ', gap));
        }
        for (std::size_t c : columns) EXPECT_EQ(c, columns.front()) << out;
    }
}

TEST(CommandLine, TheProgramListsItsSubcommands) {
    auto r = RunMorvCli({"--help"});
    EXPECT_EQ(r.code, 0);
    for (const char* name : {"advise", "build-data"}) EXPECT_NE(r.out.find(std::string("  ") + name + "  "), std::string::npos) << name;
    EXPECT_EQ(RunMorvCli({"advise"}).code, 2);
    EXPECT_EQ(RunMorvCli({"advise", "--profile", "Alice", "--profile", "Demo"}).code, 2);
    EXPECT_EQ(RunMorvCli({"build-data", "--sources", "x", "--leverage", "abc"}).code, 2);
}

TEST(CommandLine, CommonOptionsWorkBeforeAndAfterTheSubcommand) {
    TempDir dir;
    const std::string home = dir.path().string();
    const std::vector<std::vector<std::string>> forms{
        {"--home", home, "--threads", "3", "probe", "--name", "x", "--flag"},
        {"probe", "--flag", "--name", "x", "--threads", "3", "--home", home},
        {"--threads=3", "probe", "--home=" + home, "--name=x", "--flag"},
    };
    for (const auto& args : forms) {
        SCOPED_TRACE(args[0] + " " + args[1]);
        Seen seen;
        auto r = RunMorvCli(args, ProbeTable(seen));
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(seen.home, home);
        EXPECT_EQ(seen.name, "x");
        EXPECT_TRUE(seen.flag);
        EXPECT_EQ(seen.threads, 3);
        EXPECT_EQ(seen.engineThreads, 3);
    }
}

TEST(CommandLine, ThreadsRunTheWorkersThatWorkersSet) {
    struct Case {
        std::vector<std::string> args;
        int32_t workers, threads;  // CpuCount and EngineThreads seen; 0 threads: one per processor
    };
    const Case cases[] = {
        {{}, -1, 0},
        {{"--threads", "1"}, 1, 1},
        {{"--workers", "6"}, 6, 0},
        {{"--workers", "6", "--threads", "2"}, 6, 2},
        {{"--threads", "2", "--workers", "6"}, 6, 2},
        {{"--threads=4", "--workers=1"}, 1, 4},
        {{"--workers", "15", "--threads", "1"}, 15, 1},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        for (const char* a : {"probe", "--name", "units"}) args.emplace_back(a);
        SCOPED_TRACE(::testing::PrintToString(c.args));
        Seen seen;
        auto r = RunMorvCli(args, ProbeTable(seen));
        ASSERT_EQ(r.code, 0) << r.err;
        if (c.workers > 0) {
            EXPECT_EQ(seen.threads, c.workers);
        }
        if (c.threads > 0) {
            EXPECT_LE(seen.unitThreads, static_cast<std::size_t>(c.threads));
        }
        if (c.threads == 1) {
            EXPECT_EQ(seen.unitThreads, 1u);
        }
        EXPECT_EQ(seen.engineThreads, c.threads);
    }
}

TEST(CommandLine, SeedFixesTheRandomSeedAndTheTickSequence) {
    struct Case {
        std::string seed;
        std::vector<uint32_t> ticks;
    };
    const std::vector<Case> cases{{"5", {5u, 1000008u, 2000011u}},
                                  {"0", {0u, 1000003u, 2000006u}},
                                  {"4294967295", {4294967295u, 1000002u, 2000005u}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seed);
        Seen seen;
        ASSERT_EQ(RunMorvCli({"--seed", c.seed, "probe", "--name", "x"}, ProbeTable(seen)).code, 0);
        EXPECT_EQ(seen.randSeed, c.ticks[0]);
        EXPECT_EQ(seen.ticks, c.ticks);
    }
}

TEST(CommandLine, TodayIsTheGivenDateAtTheCurrentTimeOfDay) {
    // The program's own form and the ISO one name the same day.
    for (const char* today : {"03.01.2001", "3.1.2001", "2001-01-03", "2001-1-3"}) {
        SCOPED_TRACE(today);
        Seen seen;
        ASSERT_EQ(RunMorvCli({"probe", "--name", "x", "--today", today}, ProbeTable(seen)).code, 0);
        EXPECT_EQ(std::floor(seen.now), EncodeDate(2001, 1, 3));
        double wall = SystemNow();
        double apart = std::fabs((seen.now - std::floor(seen.now)) - (wall - std::floor(wall)));
        EXPECT_LT(std::min(apart, 1 - apart), 2.0 / 86400);  // also across midnight
    }
}

}  // namespace
}  // namespace morv::test
