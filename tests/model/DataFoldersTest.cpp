#include "model/DataFolders.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "support/TempDir.h"

namespace morv::test {
namespace {

namespace fs = std::filesystem;

TEST(FolderWritable, ProbesByMakingAndRemovingAFile) {
    TempDir dir;
    EXPECT_TRUE(FolderWritable(dir.path()));
    EXPECT_TRUE(fs::is_empty(dir.path())) << "the probe file stays behind";
    EXPECT_FALSE(FolderWritable(dir / "missing"));
    // Not even root can make a file there.
    EXPECT_FALSE(FolderWritable("/proc/self"));
}

// An installation laid out in a temporary folder: "portable" holds the programs beside the data,
// "prefix" is bin/ with share/morv/.
class FolderChoice : public ::testing::Test {
protected:
    FolderChoice() {
        fs::create_directories(root / "portable/Prob_Death");
        fs::create_directories(root / "prefix/bin");
        fs::create_directories(root / "prefix/share/morv/Prob_Death");
        fs::create_directories(root / "bare");
        env = {{"HOME", (root / "home").string()}};
    }
    DataFolders Choose(const std::string& exe, bool writable = true, std::optional<fs::path> home = {}) {
        FolderProbe probe;
        probe.writable = [writable](const fs::path&) { return writable; };
        probe.env = [this](const char* name) -> const char* {
            auto it = env.find(name);
            return it == env.end() ? nullptr : it->second.c_str();
        };
        return ChooseDataFolders(home, root / exe, probe);
    }
    TempDir root;
    std::map<std::string, std::string> env;
};

TEST_F(FolderChoice, HomeOptionHoldsEverything) {
    const DataFolders f = Choose("prefix/bin", false, root / "elsewhere");
    EXPECT_EQ(f.data, root / "elsewhere");
    EXPECT_EQ(f.user, root / "elsewhere");
}

TEST_F(FolderChoice, AWritablePortableFolderHoldsEverything) {
    const DataFolders f = Choose("portable");
    EXPECT_EQ(f.data, root / "portable");
    EXPECT_EQ(f.user, root / "portable");
}

TEST_F(FolderChoice, AnUnwritablePortableFolderKeepsTheUsersFilesInTheDataHome) {
    const DataFolders f = Choose("portable", false);
    EXPECT_EQ(f.data, root / "portable");
    EXPECT_EQ(f.user, root / "home/.local/share/morv");
}

// Writable or not (root can write into /usr), a system installation is never written into.
TEST_F(FolderChoice, APrefixInstallationReadsItsShareFolder) {
    for (bool writable : {true, false}) {
        const DataFolders f = Choose("prefix/bin", writable);
        EXPECT_EQ(f.data, (root / "prefix/share/morv").lexically_normal());
        EXPECT_EQ(f.user, root / "home/.local/share/morv");
    }
}

TEST_F(FolderChoice, XdgDataHomeWhenAbsolute) {
    env["XDG_DATA_HOME"] = (root / "xdg").string();
    EXPECT_EQ(Choose("prefix/bin").user, root / "xdg/morv");
    env["XDG_DATA_HOME"] = "relative/xdg";
    EXPECT_EQ(Choose("prefix/bin").user, root / "home/.local/share/morv");
    env["XDG_DATA_HOME"] = "";
    EXPECT_EQ(Choose("prefix/bin").user, root / "home/.local/share/morv");
}

TEST_F(FolderChoice, WithoutDataOrAHomeTheExecutablesFolderIsUsedAsBefore) {
    EXPECT_EQ(Choose("bare", false).user, root / "bare");
    env.clear();
    const DataFolders f = Choose("prefix/bin");
    EXPECT_EQ(f.data, root / "prefix/bin");
    EXPECT_EQ(f.user, root / "prefix/bin");
}

class Seeding : public ::testing::Test {
protected:
    Seeding() {
        data.Write("SNP_500.txt", "history\r\n");
        data.Write("Profiles/Demo/profile.ini", "[Parameter]\r\n");
        data.Write("Profiles/Demo/Archive Ratio/r.txt", "ratios\r\n");
    }
    TempDir data, home;
    DataFolders folders{data.path(), home / "morv"};
};

TEST_F(Seeding, FirstStartCopiesTheHistoryAndTheDemo) {
    SeedUserFolder(folders);
    EXPECT_EQ(TempDir::Read(folders.user / "SNP_500.txt"), "history\r\n");
    EXPECT_EQ(TempDir::Read(folders.user / "Profiles/Demo/profile.ini"), "[Parameter]\r\n");
    EXPECT_EQ(TempDir::Read(folders.user / "Profiles/Demo/Archive Ratio/r.txt"), "ratios\r\n");
    // No staging names are left to be listed as profiles.
    for (const auto& e : fs::directory_iterator(folders.user))
        EXPECT_NE(e.path().filename().string()[0], '.') << e.path();
}

TEST_F(Seeding, TheUsersFilesAreNeverReplaced) {
    SeedUserFolder(folders);
    home.Write("morv/SNP_500.txt", "mine\r\n");
    fs::remove_all(folders.user / "Profiles/Demo");
    SeedUserFolder(folders);
    EXPECT_EQ(TempDir::Read(folders.user / "SNP_500.txt"), "mine\r\n");
    EXPECT_FALSE(fs::exists(folders.user / "Profiles/Demo")) << "a Demo the user removed came back";
    // A lost history is seeded again: the program cannot run without one.
    fs::remove(folders.user / "SNP_500.txt");
    SeedUserFolder(folders);
    EXPECT_EQ(TempDir::Read(folders.user / "SNP_500.txt"), "history\r\n");
}

TEST_F(Seeding, APortableInstallationIsLeftAlone) {
    SeedUserFolder({data.path(), data.path()});
    EXPECT_FALSE(fs::exists(home / "morv"));
    EXPECT_EQ(TempDir::Read(data / "SNP_500.txt"), "history\r\n");
}

TEST_F(Seeding, AFolderThatCannotBeMadeIsAnError) {
    EXPECT_THROW(SeedUserFolder({data.path(), "/proc/self/morv"}), fs::filesystem_error);
}

}  // namespace
}  // namespace morv::test
