// --plot of ev and recalc-risks: the drawing hook runs only after a successful run, its failure
// is the run's failure, and a morv-cli without a hook refuses before running anything.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "support/TempDir.h"

namespace morv::test {
namespace {

namespace fs = std::filesystem;

// What the hook was asked to draw and into which file. The other arguments of the hook are
// references into the run and are not kept.
struct HookCall {
    cli::PlotSet set;
    std::string file;
};

// The tests share one home and its profile Fay, made once for the suite. Runs that store leave
// their files there for the cases after them, so a test must compare the archives with a count
// taken just before its run and not with a fixed number.
class PlotOptionTest : public ::testing::Test {
protected:
    // The home has to exist before the first Run, which reads its path. The two text files are
    // copied, so a write to them stays in the temporary home, while the folders are links into the
    // installation. Fay is made with an empty hook, as new-user is given no --plot here.
    static void SetUpTestSuite() {
        home = std::make_unique<TempDir>();
        const fs::path install = MORV_INSTALL_DIR;
        for (const char* data : {"Prices", "Prob_Death"}) fs::create_directory_symlink(install / data, *home / data);
        for (const char* file : {"SNP_500.txt", "price_i.txt"}) fs::copy_file(install / file, *home / file);
        std::string err;
        ASSERT_EQ(Run({"new-user", "--name", "Fay", "--born", "01.01.1944", "--stocks", "1000000", "--expenses", "2000",
                       "--sims", "1000"},
                      {}, err),
                  0)
            << err;
    }
    static void TearDownTestSuite() { home.reset(); }

    // Runs the command inside the test process, with its output caught in string streams. The
    // arguments are taken by value: the common options are appended to a copy, so the caller's
    // list still ends with the picture's file name, which the tests read back with args.back().
    // The fixed date and seed keep the runs alike.
    static int Run(std::vector<std::string> args, const cli::PlotHook& hook, std::string& err,
                   std::string* out = nullptr) {
        for (const char* a : {"--today", "20.12.2026", "--seed", "3", "--threads", "2"}) args.push_back(a);
        args.push_back("--home");
        args.push_back(home->path().string());
        std::ostringstream o, e;
        const int code = cli::RunCli(args, "", o, e, cli::Subcommands(), false, hook);
        err = e.str();
        if (out) *out = o.str();
        return code;
    }

    // The files of Fay's archives: a run that stores adds to them.
    static std::size_t Archived() {
        // Both folders must exist, since directory_iterator throws on a folder that is not there.
        // Every entry counts as one, whatever its name.
        std::size_t n = 0;
        for (const char* folder : {"Archive Ratio", "Archive Tables"})
            for ([[maybe_unused]] const auto& e : fs::directory_iterator(home->path() / "Profiles/Fay" / folder)) ++n;
        return n;
    }

    static std::unique_ptr<TempDir> home;
};

std::unique_ptr<TempDir> PlotOptionTest::home;

TEST_F(PlotOptionTest, HookRunsAfterASuccessfulRunOnly) {
    // The hook returns hookError, where an empty string means that the drawing succeeded. An empty
    // drawn means that the hook must not be called at all, which may go with either exit code: a
    // plain ev succeeds without a drawing.
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string hookError;  // what the hook answers
        int code;
        std::optional<cli::PlotSet> drawn;
    };
    // The file name has to be the last argument of a case that draws, because it is compared with
    // args.back(). The hook here writes nothing, so names such as ev.png leave no picture behind.
    // /proc/version is a Linux path that exists but cannot be written.
    const Case cases[] = {
        {"ev", {"ev", "--profile", "Fay", "--plot", "ev.png"}, "", 0, cli::PlotSet::Ev},
        {"recalc-risks", {"recalc-risks", "--profile", "Fay", "--yes", "--plot", "r.png"}, "", 0, cli::PlotSet::Risks},
        {"the drawing fails", {"ev", "--profile", "Fay", "--plot", "ev.png"}, "Could not save ev.png", 1, cli::PlotSet::Ev},
        {"replay", {"replay", "--profile", "Fay", "--plot", "p.png"}, "", 0, cli::PlotSet::Replay},
        {"crises", {"replay", "--profile", "Fay", "--crises", "--plot", "c.png"}, "", 0, cli::PlotSet::Crises},
        {"explain", {"explain", "--profile", "Fay", "--sims", "100", "--plot", "e.png"}, "", 0, cli::PlotSet::Explain},
        {"no --plot", {"ev", "--profile", "Fay"}, "", 0, std::nullopt},
        {"recalculation declined", {"recalc-risks", "--profile", "Fay", "--plot", "r.png"}, "", 1, std::nullopt},
        {"unknown profile", {"ev", "--profile", "Nobody", "--plot", "ev.png"}, "", 1, std::nullopt},
        // A picture that cannot be stored refuses the run before it, not after its results were stored.
        {"a missing folder", {"recalc-risks", "--profile", "Fay", "--yes", "--plot", "/nonexistent/x.png"}, "", 1,
         std::nullopt},
        {"a missing folder, ev", {"ev", "--profile", "Fay", "--plot", "/nonexistent/x.png"}, "", 1, std::nullopt},
        {"a missing folder, explain", {"explain", "--profile", "Fay", "--plot", "/nonexistent/x.png"}, "", 1,
         std::nullopt},
        {"a folder that cannot be written", {"recalc-risks", "--profile", "Fay", "--yes", "--plot", "/proc/version"},
         "", 1, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<HookCall> calls;
        const cli::PlotHook hook = [&](const MarketData&, const ProfileState&, const CaseResults&, cli::PlotSet set,
                                       const std::string& file) {
            calls.push_back({set, file});
            return c.hookError;
        };
        std::string err, out;
        // Counted before the run, as earlier cases may have stored files of their own.
        const std::size_t archived = Archived();
        EXPECT_EQ(Run(c.args, hook, err, &out), c.code) << err;
        // This must be an ASSERT: calls.front() below would be undefined on an empty vector. A
        // failure here ends the whole test, not just this case.
        ASSERT_EQ(calls.size(), c.drawn ? 1u : 0u);
        // A run without a drawing must leave the archives as they were. If it was refused as well,
        // its output must not show that a calculation had begun; the successful ev without --plot
        // is exempt from that check.
        if (!c.drawn) {
            EXPECT_EQ(Archived(), archived);
            if (c.code != 0) {
                EXPECT_EQ(out.find("Calculate"), std::string::npos) << out;
            }
            continue;
        }
        EXPECT_EQ(calls.front().set, *c.drawn);
        EXPECT_EQ(calls.front().file, c.args.back());
        if (!c.hookError.empty()) {
            EXPECT_NE(err.find(c.hookError), std::string::npos) << err;
        }
    }
}

// The {} passed to Run is an empty std::function, which stands for a program that cannot draw. The
// refusal must repeat the option with its file, for example "--plot ev.png".
TEST_F(PlotOptionTest, WithoutAHookPlotIsRefusedBeforeTheRun) {
    const std::vector<std::vector<std::string>> commands = {
        {"ev", "--profile", "Fay", "--plot", "ev.png"},
        {"recalc-risks", "--profile", "Fay", "--yes", "--plot", "r.png"},
        {"explain", "--profile", "Fay", "--plot", "e.png"},
    };
    for (const auto& args : commands) {
        SCOPED_TRACE(args.front());
        std::string err, out;
        EXPECT_EQ(Run(args, {}, err, &out), 1);
        EXPECT_NE(err.find("--plot " + args.back()), std::string::npos) << err;
        EXPECT_EQ(out, "");  // not a line of a calculation
    }
}

}  // namespace
}  // namespace morv::test
