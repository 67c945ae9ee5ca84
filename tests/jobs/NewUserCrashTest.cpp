// A process killed at any moment while it stores a new user's profile leaves either no profile of
// that name or a whole one, never a half-made folder that would block the name, and no heap of
// staging folders.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "jobs/NewUserStore.h"
#include "model/Dates.h"
#include "model/FrontEnd.h"
#include "model/Installation.h"
#include "model/NewProfile.h"
#include "model/ProfileState.h"
#include "model/ProfileStore.h"
#include "model/RunControl.h"
#include "support/KillChild.h"
#include "support/TempDir.h"

namespace morv {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int Kills = 100;
// On a loaded machine few kills may land inside a store; the test then goes on up to this many.
constexpr int MaxKills = 600;
constexpr unsigned Seed = 20261221;

// What a new user's store uses, on an installation folder of its own.
struct NewUserParts {
    NewUserParts(const fs::path& home, FrontEnd& ui)
        : install(DataFolders{home, home}, home), run(ui), profile(install.ProfilesDir()) {}
    Installation install;
    RunControl run;
    ProfileState profile;
};

// A new user's results as the first calculation leaves them: a table of some thousand days.
void FillNewUser(NewUserParts& s) {
    s.run.NowSource = [] { return EncodeDate(2026, 12, 21) + 0.5; };
    TParameter& p = s.profile.UserParams;
    p.DateOfBirth = EncodeDate(1960, 6, 15);
    p.StartDate = EncodeDate(2026, 12, 21);
    p.TargetRisk = p.TodayRisk = 0.05;
    p.StocksCapital = 1000000;
    p.GoldCapital = 200000;
    p.MonthlyExpences = 3000;
    p.BusinessDaysLeft = p.TodayDayLeft = 4800;
    p.NumSim = 1000;
    p.UPROBankr = 50000;
    s.profile.TableDayRisk.resize(4801);
    for (std::size_t i = 0; i < s.profile.TableDayRisk.size(); ++i) s.profile.TableDayRisk[i] = 0.05 * i / 4800.0;
    for (int g = 0; g < GroupCount; ++g) s.profile.GroupRatios[g] = 1.0 - g / 25.0;
}

void Store(NewUserParts& s, const std::string& name) {
    s.profile.CurrentProfile = name;
    s.profile.UserParams.ScreenName = name;
    s.profile.ProfileUnplaced = true;
    StoreNewUser(s.install, s.run, s.profile);
}

// Every file below a folder with its bytes.
std::vector<std::pair<std::string, std::string>> Manifest(const fs::path& dir) {
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (!e.is_directory()) files.emplace_back(fs::relative(e.path(), dir).string(), test::TempDir::Read(e.path()));
    std::sort(files.begin(), files.end());
    return files;
}

// The manifest of a whole profile called name, from one stored under "Ref".
std::vector<std::pair<std::string, std::string>> WholeProfile(std::vector<std::pair<std::string, std::string>> ref,
                                                              const std::string& name) {
    for (auto& [file, text] : ref) {
        if (file != "profile.ini") continue;
        const std::size_t at = text.find("ScreenName=Ref\r\n");
        text.replace(at, 14, "ScreenName=" + name);
    }
    return ref;
}

class NewUserCrashTest : public ::testing::Test {
protected:
    test::TempDir home;
    NullFrontEnd none;

    struct Storing : NewUserParts {
        explicit Storing(NewUserCrashTest& t) : NewUserParts(t.home.path(), t.none) {
            FillNewUser(*this);
            run.NewUserPending = true;
        }
    };

    // Stores one new profile after another until killed; never returns into the test framework.
    // Tells the parent through `ready` when its set-up is done, so the delay counts from the first store.
    template <class Ready>
    [[noreturn]] void Writer(int kill, Ready ready) {
        try {
            Storing s(*this);
            ready();
            for (int n = 0;; ++n) Store(s, "K" + std::to_string(kill) + "-" + std::to_string(n));
        } catch (...) {
            ::_exit(3);
        }
    }
};

TEST_F(NewUserCrashTest, EveryKillLeavesNoProfileOrAWholeOne) {
    // The reference profile, stored elsewhere, and the time one store takes here.
    test::TempDir refHome;
    NewUserParts ref(refHome.path(), none);
    FillNewUser(ref);
    const auto start = Clock::now();
    Store(ref, "Ref");
    const auto round = Clock::now() - start;
    const auto whole = Manifest(refHome / "Profiles/Ref");
    ASSERT_EQ(whole.size(), 4u);  // profile.ini, TableDayRisk.txt and one file in each archive

    // Kills from the writer's first instant up to half a store past its first (slow under the sanitizers).
    const auto longest = std::clamp<Clock::duration>(3 * round / 2, std::chrono::milliseconds(2), std::chrono::milliseconds(250));
    std::mt19937 random(Seed);
    std::uniform_int_distribution<int64_t> delayUs(0, std::chrono::duration_cast<std::chrono::microseconds>(longest).count());
    std::set<std::string> checked;
    int survived = 0, insideStore = 0, profiles = 0;
    int k = 0;
    for (; k < MaxKills && (k < Kills || insideStore <= Kills / 10 || profiles == 0); ++k) {
        const int64_t delay = delayUs(random);
        SCOPED_TRACE("seed " + std::to_string(Seed) + ", kill " + std::to_string(k) + " after " +
                     std::to_string(delay) + " us");
        const test::KilledChild killed =
            test::ForkAndKill(std::chrono::microseconds(delay), [&](auto ready) { Writer(k, ready); });
        ASSERT_TRUE(killed.killed) << "the writer ended by itself with " << killed.exitCode;
        const pid_t child = killed.pid;

        // Each profile is whole. A killed store leaves its staging folder, never listed as a
        // profile; the next store removes it (a writer killed before its first store has not yet).
        int staging = 0;
        for (const auto& e : fs::directory_iterator(home / "Profiles")) {
            const std::string name = e.path().filename().string();
            if (IsStagingName(name)) {
                staging += name.rfind(".new-profile-" + std::to_string(child) + "-", 0) == 0;
                continue;
            }
            if (name.front() == '.') continue;  // the profiles' lock files
            if (!checked.insert(name).second) continue;
            ASSERT_EQ(Manifest(e.path()), WholeProfile(whole, name)) << name;
            ++profiles;
        }
        ASSERT_LE(staging, 1);
        insideStore += staging;
        NewUserParts listing(home.path(), none);
        ListProfiles(listing.install, listing.profile);
        ASSERT_EQ(listing.profile.ProfileList.size(), checked.size());
        ++survived;
    }
    EXPECT_GT(insideStore, Kills / 10);
    EXPECT_GT(profiles, 0);

    // One more new user after the last kill leaves no staging folder at all.
    Storing s(*this);
    Store(s, "Last");
    for (const auto& e : fs::directory_iterator(home / "Profiles"))
        EXPECT_FALSE(IsStagingName(e.path().filename().string())) << e.path();

    std::printf("new-user kills survived: %d of %d (%d inside a store, %d whole profiles; one store %lld us)\n",
                survived, k, insideStore, profiles,
                static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(round).count()));
    RecordProperty("KillsSurvived", survived);
}

}  // namespace
}  // namespace morv
