#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "model/AtomicFile.h"
#include "model/Installation.h"
#include "model/NewProfile.h"
#include "model/ProfileState.h"
#include "support/EndedProcess.h"
#include "support/TempDir.h"

namespace morv {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Names(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Whatever is in the way, the move never replaces it; both ways of moving behave alike.
TEST(MoveFolderNoReplace, MovesOnlyOntoAFreeName) {
    using Move = FolderMove (*)(const fs::path&, const fs::path&);
    struct Case {
        const char* what;
        void (*place)(const test::TempDir&);  // what lies at "to" before the move
        FolderMove expected;
    };
    const Case cases[] = {
        {"free", [](const test::TempDir&) {}, FolderMove::Moved},
        {"a profile", [](const test::TempDir& d) { d.Write("to/profile.ini", "theirs"); }, FolderMove::Taken},
        {"an empty folder", [](const test::TempDir& d) { fs::create_directory(d / "to"); }, FolderMove::Taken},
        {"a plain file", [](const test::TempDir& d) { d.Write("to", "theirs"); }, FolderMove::Taken},
        {"a dangling link", [](const test::TempDir& d) { fs::create_symlink(d / "nowhere", d / "to"); },
         FolderMove::Taken},
    };
    for (const auto& [method, move] : {std::pair<const char*, Move>{"rename", MoveFolderNoReplace},
                                       std::pair<const char*, Move>{"own claim", MoveOverOwnClaim}}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(method) + ": " + c.what);
            test::TempDir d;
            d.Write("from/profile.ini", "mine");
            c.place(d);
            const std::vector<std::string> before = fs::is_directory(d / "to") ? Names(d / "to") : std::vector<std::string>{};
            EXPECT_EQ(move(d / "from", d / "to"), c.expected);
            if (c.expected == FolderMove::Moved) {
                EXPECT_FALSE(fs::exists(d / "from"));
                EXPECT_EQ(test::TempDir::Read(d / "to/profile.ini"), "mine");
            } else {
                EXPECT_EQ(test::TempDir::Read(d / "from/profile.ini"), "mine");
                if (fs::is_directory(d / "to")) {
                    EXPECT_EQ(Names(d / "to"), before);
                }
                if (fs::exists(d / "to/profile.ini")) {
                    EXPECT_EQ(test::TempDir::Read(d / "to/profile.ini"), "theirs");
                }
            }
        }
    }
}

class BuildNewProfileTest : public testing::Test {
public:
    BuildNewProfileTest() {
        profile.CurrentProfile = "Nia";
        profile.ProfileUnplaced = true;
    }
    // What the Profiles folder holds.
    std::vector<std::string> Profiles() const { return Names(home / "Profiles"); }
    // A store as StoreNewUser makes it: files written into ProfileDir(), which must be staging.
    bool WriteFiles() {
        EXPECT_NE(profile.ProfileDir(), home / "Profiles/Nia");
        WriteFileAtomic(profile.ProfileDir() / "profile.ini", "[Parameter]\r\n");
        fs::create_directories(profile.ProfileDir() / "Archive Ratio");
        WriteFileAtomic(profile.ProfileDir() / "Archive Ratio/r.txt", "ratios");
        return true;
    }

    test::TempDir home;
    Installation install{DataFolders{home.path(), home.path()}, home.path()};
    ProfileState profile{install.ProfilesDir()};
};

TEST_F(BuildNewProfileTest, MovesTheFinishedFolderIn) {
    EXPECT_TRUE(BuildNewProfile(install, profile, [this] { return WriteFiles(); }));
    EXPECT_EQ(Profiles(), std::vector<std::string>{"Nia"});
    EXPECT_EQ(Names(home / "Profiles/Nia"), (std::vector<std::string>{"Archive Ratio", "profile.ini"}));
    EXPECT_FALSE(profile.ProfileUnplaced);
    EXPECT_EQ(profile.ProfileDir(), home / "Profiles/Nia");
}

// A failed write (a full disk), a stop, or a name taken meanwhile by another process: nothing of
// the new profile is left, and the other's folder is untouched.
TEST_F(BuildNewProfileTest, LeavesNothingWhenItDoesNotFinish) {
    struct Case {
        const char* what;
        std::function<bool(BuildNewProfileTest&)> store;
        const char* error;  // part of the FileError's text, or nullptr when no error
        std::vector<std::string> left;
    };
    const Case cases[] = {
        {"disk full",
         [](BuildNewProfileTest& t) {
             t.WriteFiles();
             throw FileError(t.profile.ProfileDir() / "TableDayRisk.txt", "No space left on device");
             return true;
         },
         "No space left on device", {}},
        {"stopped", [](BuildNewProfileTest& t) { return !t.WriteFiles(); }, nullptr, {}},
        {"taken meanwhile",
         [](BuildNewProfileTest& t) {
             t.home.Write("Profiles/Nia/profile.ini", "theirs");
             return t.WriteFiles();
         },
         "Your screenname already exists. Please choose another.", {"Nia"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(home / "Profiles");
        profile.ProfileUnplaced = true;
        bool placed = false;
        try {
            placed = BuildNewProfile(install, profile, [&] { return c.store(*this); });
            EXPECT_EQ(c.error, nullptr);
        } catch (const FileError& e) {
            ASSERT_NE(c.error, nullptr) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
        EXPECT_FALSE(placed);
        EXPECT_EQ(Profiles(), c.left);
        EXPECT_TRUE(profile.ProfileUnplaced);
        EXPECT_TRUE(profile.ProfileStaging.empty());
        if (!c.left.empty()) {
            EXPECT_EQ(test::TempDir::Read(home / "Profiles/Nia/profile.ini"), "theirs");
        }
    }
}

// A killed build leaves its staging folder; the next build removes those of ended processes only.
TEST_F(BuildNewProfileTest, RemovesTheStagingFoldersOfEndedProcesses) {
    const pid_t ended = test::EndedProcess();
    ASSERT_GT(ended, 0);
    const std::string dead = ".new-profile-" + std::to_string(ended) + "-0";
    const std::string alive = ".new-profile-" + std::to_string(::getppid()) + "-0";
    home.Write("Profiles/" + dead + "/profile.ini", "half");
    home.Write("Profiles/" + alive + "/profile.ini", "being built");
    home.Write("Profiles/.other/keep", "not ours");
    ASSERT_TRUE(BuildNewProfile(install, profile, [this] { return WriteFiles(); }));
    EXPECT_EQ(Profiles(), (std::vector<std::string>{".new-profile-" + std::to_string(::getppid()) + "-0", ".other", "Nia"}));
    EXPECT_TRUE(IsStagingName(alive));
    EXPECT_FALSE(IsStagingName("Nia"));
}

}  // namespace
}  // namespace morv
