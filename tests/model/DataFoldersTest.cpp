#include "model/DataFolders.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <stdexcept>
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
        probe.accountHome = [this] { return account; };
        return ChooseDataFolders(home, root / exe, probe);
    }
    TempDir root;
    std::map<std::string, std::string> env;
    std::optional<fs::path> account;  // the password database's home folder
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

TEST_F(FolderChoice, WithoutDataTheExecutablesFolderIsUsedAsBefore) {
    EXPECT_EQ(Choose("bare", false).user, root / "bare");
}

// A service or env -i has no HOME: the account's home folder from the password database, and
// without one a refusal naming the variables; never the folder of the executable (/usr/bin).
TEST_F(FolderChoice, WithoutHomeTheAccountsHomeFolderOrARefusal) {
    struct Case {
        const char* name;
        std::optional<std::string> home;  // HOME; none: unset
        std::optional<fs::path> account;
        std::optional<fs::path> user;  // none: refused
    };
    const Case cases[] = {
        {"HOME unset", std::nullopt, root / "account", root / "account/.local/share/morv"},
        {"HOME empty", "", root / "account", root / "account/.local/share/morv"},
        {"HOME relative", "relative/home", root / "account", root / "account/.local/share/morv"},
        {"HOME wins over the account", (root / "home").string(), root / "account", root / "home/.local/share/morv"},
        {"no account home", std::nullopt, std::nullopt, std::nullopt},
        {"a relative account home", std::nullopt, fs::path("relative"), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        env.clear();
        if (c.home) env["HOME"] = *c.home;
        account = c.account;
        for (const char* exe : {"prefix/bin", "portable"}) {
            SCOPED_TRACE(exe);
            const bool writable = std::string(exe) == "prefix/bin";  // an unwritable portable one needs a home too
            if (!c.user) {
                try {
                    Choose(exe, writable);
                    ADD_FAILURE() << "no folder, and not refused";
                } catch (const std::runtime_error& e) {
                    EXPECT_NE(std::string(e.what()).find("neither XDG_DATA_HOME nor HOME"), std::string::npos) << e.what();
                }
                continue;
            }
            EXPECT_EQ(Choose(exe, writable).user, *c.user);
        }
    }
    // XDG_DATA_HOME alone is enough.
    env = {{"XDG_DATA_HOME", (root / "xdg").string()}};
    account.reset();
    EXPECT_EQ(Choose("prefix/bin").user, root / "xdg/morv");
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

// Dates of birth and wealth are for the owner's eyes only, in a new folder and in one an older
// version left open to others; the owner's own bits are not touched.
TEST_F(Seeding, TheUsersFolderIsTheOwnersAlone) {
    struct Case {
        const char* name;
        std::optional<fs::perms> before;  // none: not there yet
        fs::perms after;
    };
    const Case cases[] = {
        {"new", std::nullopt, fs::perms::owner_all},
        {"left open by an older version", fs::perms(0755), fs::perms::owner_all},
        {"open to the group only", fs::perms(0750), fs::perms::owner_all},
        {"closed already, owner read and execute", fs::perms(0500), fs::perms(0500)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folders.user);
        if (c.before) {
            fs::create_directory(folders.user);
            fs::permissions(folders.user, *c.before);
            fs::create_directory(folders.user / "Profiles");  // nothing to seed into a read-only one
            fs::copy_file(data / "SNP_500.txt", folders.user / "SNP_500.txt");
        }
        SeedUserFolder(folders);
        EXPECT_EQ(fs::status(folders.user).permissions(), c.after);
        fs::permissions(folders.user, fs::perms::owner_all);
    }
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
