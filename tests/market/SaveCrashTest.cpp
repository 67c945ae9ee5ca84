// A process killed at any moment while it stores the S&P 500 history, a profile and its ratio
// archive leaves each file whole: the old content or the new one, never a mix, and no growing heap
// of temporary files (an archive file's temporary included, though no later write has its name).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "market/MarketData.h"
#include "market/SnP500.h"
#include "model/AtomicFile.h"
#include "model/Dates.h"
#include "model/FrontEnd.h"
#include "model/Installation.h"
#include "model/ProfileState.h"
#include "model/ProfileStore.h"
#include "model/RunControl.h"
#include "support/KillChild.h"
#include "support/TempDir.h"

namespace morv {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int Kills = 200;
// On a loaded machine few kills may land inside a write; the test then goes on up to this many.
constexpr int MaxKills = 1000;
constexpr unsigned Seed = 20261220;
const std::string CrashProfile = "Crash";

// One of the two states the writer alternates between, with the exact bytes of both files.
struct Content {
    std::vector<TSnP500Day> days;
    TParameter params;
    std::string historyText, profileText;
};

// Some thousands of days, so that one save of the history takes a measurable time.
std::vector<TSnP500Day> History(int count) {
    std::vector<TSnP500Day> days;
    double close = 100;
    for (int i = 0; i < count; ++i) {
        close *= 1 + ((i * 7919) % 201 - 100) / 5000.0;
        // The file keeps whole cents.
        close = std::round(close * 100) / 100;
        AddSnP500Day(days, EncodeDate(1990, 1, 2) + i, close);
    }
    return days;
}

TParameter Params(double stocks, int64_t numSim) {
    TParameter p;
    p.ScreenName = CrashProfile;
    p.DateOfBirth = EncodeDate(1960, 6, 15);
    p.StartDate = EncodeDate(2026, 12, 1);
    p.TargetRisk = 0.05;
    p.StocksCapital = stocks;
    p.GoldCapital = 200000;
    p.MonthlyExpences = 3000;
    p.NumSim = numSim;
    p.UPROBankr = 50000;
    return p;
}

// The parts the stores reach on home, with the test's profile chosen.
struct Stores {
    Stores(const fs::path& home, FrontEnd& ui)
        : install(DataFolders{home, home}, home), run(ui), profile(install.ProfilesDir()) {
        profile.CurrentProfile = CrashProfile;
    }
    Installation install;
    RunControl run;
    MarketData market;
    ProfileState profile;
};

void StoreHistory(Stores& s, const Content& c) {
    s.market.SnP500Data = c.days;
    SaveSnP500(s.install, s.run, s.market);
}

void StoreProfile(Stores& s, const Content& c) {
    s.profile.UserParams = c.params;
    SaveProfile(s.install, s.run, s.profile);
}

// What each file of the archive holds; every write gives a name no other write has, as the
// archive's names carry the second of writing.
const std::string ArchiveText(2000, 'r');

fs::path ArchiveDir(const Stores& s) { return s.profile.ProfileDir() / "Archive Ratio"; }

void StoreArchive(Stores& s) {
    static unsigned n = 0;
    fs::create_directories(ArchiveDir(s));
    WriteNewFileAtomic(ArchiveDir(s), std::to_string(::getpid()) + "-" + std::to_string(n++) + ".txt", ArchiveText);
}

// What the files hold, as seen after a kill.
struct State {
    bool historyB = false;
    bool profileB = false;
};

class SaveCrashTest : public ::testing::Test {
protected:
    test::TempDir home;
    NullFrontEnd none;
    Content a, b;

    void SetUp() override {
        a.days = History(4000);
        b.days = a.days;
        b.days.pop_back();
        a.params = Params(1000000, 1000);
        b.params = Params(1234567, 2000);
        Writing s(*this);
        fs::create_directories(s.profile.ProfileDir());
        for (Content* c : {&b, &a}) {
            StoreHistory(s, *c);
            StoreProfile(s, *c);
            c->historyText = test::TempDir::Read(s.install.SnP500File());
            c->profileText = test::TempDir::Read(s.profile.ProfileDir() / "profile.ini");
        }
        ASSERT_NE(a.historyText, b.historyText);
        ASSERT_NE(a.profileText, b.profileText);
    }

    struct Writing : Stores {
        explicit Writing(SaveCrashTest& t) : Stores(t.home.path(), t.none) {}
    };

    // Saves the two files in turn, each time with the other content than the file holds, until
    // killed; never returns into the test framework.
    // Tells the parent through `ready` that its set-up is done, so the kill's delay counts from
    // the first write and not from the fork, whose time varies with the machine's load.
    template <class Ready>
    [[noreturn]] void Writer(State now, bool profileFirst, Ready ready) {
        try {
            Writing s(*this);
            ready();
            for (int turn = profileFirst ? 0 : 1;; turn = (turn + 1) % 3) {
                if (turn == 0) {
                    now.profileB = !now.profileB;
                    StoreProfile(s, now.profileB ? b : a);
                } else if (turn == 1) {
                    now.historyB = !now.historyB;
                    StoreHistory(s, now.historyB ? b : a);
                } else {
                    StoreArchive(s);
                }
            }
        } catch (...) {
            ::_exit(3);
        }
    }

    // The time saving both files takes here, to spread the kills over a few saves.
    Clock::duration RoundTime() {
        Writing s(*this);
        const auto start = Clock::now();
        for (const Content* c : {&b, &a}) {
            StoreHistory(s, *c);
            StoreProfile(s, *c);
        }
        return (Clock::now() - start) / 2;
    }
};

// Names of the temporary files left beside the real files: ".name.tmp-..." below home.
std::vector<std::string> TemporaryFiles(const fs::path& home) {
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(home)) {
        const std::string name = e.path().filename().string();
        if (name.find(".tmp-") != std::string::npos) names.push_back(fs::relative(e.path(), home).string());
    }
    return names;
}

// Checks that each file holds exactly A or B, read back both as bytes and through the loaders
// on fresh parts, and tells which. The two files may be from different rounds.
void CheckWhole(const fs::path& home, const Content& a, const Content& b, State& state) {
    NullFrontEnd none;
    Stores s(home, none);
    const std::string history = test::TempDir::Read(s.install.SnP500File());
    ASSERT_TRUE(history == a.historyText || history == b.historyText) << "history of " << history.size() << " bytes";
    state.historyB = history == b.historyText;
    const Content& h = state.historyB ? b : a;
    LoadSnP500(s.install, s.market, s.run.Today());
    ASSERT_EQ(s.market.SnP500Data.size(), h.days.size());
    EXPECT_EQ(s.market.SnP500Data.back().Date, h.days.back().Date);
    EXPECT_EQ(s.market.SnP500Data.back().Close, h.days.back().Close);

    const std::string profile = test::TempDir::Read(s.profile.ProfileDir() / "profile.ini");
    ASSERT_TRUE(profile == a.profileText || profile == b.profileText) << profile;
    state.profileB = profile == b.profileText;
    const Content& p = state.profileB ? b : a;
    ASSERT_TRUE(LoadProfile(none, s.profile).Ok());
    EXPECT_EQ(s.profile.UserParams.StocksCapital, p.params.StocksCapital);
    EXPECT_EQ(s.profile.UserParams.NumSim, p.params.NumSim);

    // Each archive file is whole; checked, they go, so that the folder stays small.
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(ArchiveDir(s), ec)) {
        if (e.path().filename().string().front() == '.') continue;
        EXPECT_EQ(test::TempDir::Read(e.path()), ArchiveText) << e.path();
        fs::remove(e.path());
    }
}

TEST_F(SaveCrashTest, EveryKillLeavesWholeFilesAndNoHeapOfTemporaries) {
    const auto round = RoundTime();
    // Kills from the writer's first instant up to about one save of both files in.
    auto longest = std::clamp<Clock::duration>(round, std::chrono::milliseconds(2), std::chrono::milliseconds(25));
    std::mt19937 random(Seed);
    std::uniform_int_distribution<int64_t> delayUs(0, std::chrono::duration_cast<std::chrono::microseconds>(longest).count());
    // A forked writer can save far more slowly than this process did (under ThreadSanitizer its
    // first writes after the fork): while a file has not changed yet, every 100 kills spread over
    // twice as long.
    const auto widen = [&] {
        longest = std::min<Clock::duration>(2 * longest, std::chrono::seconds(1));
        delayUs.param(decltype(delayUs)::param_type(0, std::chrono::duration_cast<std::chrono::microseconds>(longest).count()));
    };
    State state;  // the set-up left A in both files
    int survived = 0, insideWrite = 0, historyChanges = 0, profileChanges = 0;
    const auto enough = [&](int k) {
        return k >= MaxKills ||
               (k >= Kills && insideWrite > Kills / 10 && historyChanges > 0 && profileChanges > 0);
    };
    int k = 0;
    for (; !enough(k); ++k) {
        if (k > 0 && k % 100 == 0 && (historyChanges == 0 || profileChanges == 0)) widen();
        const int64_t delay = delayUs(random);
        SCOPED_TRACE("seed " + std::to_string(Seed) + ", kill " + std::to_string(k) + " after " +
                     std::to_string(delay) + " us");
        const test::KilledChild killed = test::ForkAndKill(
            std::chrono::microseconds(delay), [&](auto ready) { Writer(state, k % 2 == 1, ready); });
        ASSERT_TRUE(killed.killed) << "the writer ended by itself with " << killed.exitCode;
        const pid_t child = killed.pid;

        const State before = state;
        ASSERT_NO_FATAL_FAILURE(CheckWhole(home.path(), a, b, state));
        historyChanges += state.historyB != before.historyB;
        profileChanges += state.profileB != before.profileB;
        // A killed write leaves its temporary file; the next write of that file (of any file of
        // the archive) removes the ones of ended processes, so there is never more than one in
        // each folder: beside the history, the profile.ini and in the archive.
        const std::vector<std::string> temps = TemporaryFiles(home.path());
        const std::string mark = ".tmp-" + std::to_string(child) + "-";
        insideWrite += std::any_of(temps.begin(), temps.end(),
                                   [&](const std::string& t) { return t.find(mark) != std::string::npos; });
        ASSERT_LE(temps.size(), 3u) << testing::PrintToString(temps);
        for (std::size_t i = 0; i < temps.size(); ++i)
            for (std::size_t j = i + 1; j < temps.size(); ++j)
                ASSERT_NE(fs::path(temps[i]).parent_path(), fs::path(temps[j]).parent_path()) << testing::PrintToString(temps);
        ++survived;
    }
    // Both files changed, so both contents were checked, and many kills came in the middle of a write.
    EXPECT_GT(historyChanges, 0);
    EXPECT_GT(profileChanges, 0);
    EXPECT_GT(insideWrite, Kills / 10);

    // One more save of each file after the last kill leaves no temporary file at all.
    Writing s(*this);
    StoreHistory(s, a);
    StoreProfile(s, a);
    StoreArchive(s);
    EXPECT_TRUE(TemporaryFiles(home.path()).empty());

    std::printf("kills survived: %d of %d (%d inside a write; %d and %d changes of the history and the profile; "
                "one save of both %lld us)\n",
                survived, k, insideWrite, historyChanges, profileChanges,
                static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(round).count()));
    RecordProperty("KillsSurvived", survived);
}

}  // namespace
}  // namespace morv
