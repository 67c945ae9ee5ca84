// The store lock between real processes: a forked child holds or tries the lock.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "model/AtomicFile.h"
#include "model/FileLock.h"
#include "support/LockHolder.h"
#include "support/TempDir.h"

namespace morv {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

// Whether another process can take the lock at once.
bool FreeForAnotherProcess(const fs::path& lockFile) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        try {
            FileLock lock(lockFile, lockFile, milliseconds(0));
        } catch (...) {
            ::_exit(1);
        }
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(FileLock, ASecondProcessWaitsThenRefusesNamingTheFileAndTheHolder) {
    test::TempDir dir;
    const fs::path guarded = dir / "SNP_500.txt";
    test::LockHolder holder(LockFileOf(guarded));
    ASSERT_TRUE(holder.Held());
    const auto start = std::chrono::steady_clock::now();
    try {
        FileLock lock(LockFileOf(guarded), guarded, milliseconds(150));
        ADD_FAILURE() << "the lock was taken twice";
    } catch (const FileError& e) {
        EXPECT_EQ(e.path(), guarded);
        const std::string what = e.what();
        EXPECT_NE(what.find(guarded.string()), std::string::npos) << what;
        EXPECT_NE(what.find("process " + std::to_string(holder.Pid())), std::string::npos) << what;
    }
    EXPECT_GE(std::chrono::steady_clock::now() - start, milliseconds(150));
}

TEST(FileLock, AKilledHolderNeverBlocksAndAFinishingOneIsWaitedFor) {
    test::TempDir dir;
    const fs::path lockFile = LockFileOf(dir / "Demo");
    {
        test::LockHolder killed(lockFile);
        ASSERT_TRUE(killed.Held());
        killed.Kill();
        EXPECT_NO_THROW(FileLock(lockFile, dir / "Demo", milliseconds(0)));
    }
    test::LockHolder brief(lockFile, milliseconds(200));
    ASSERT_TRUE(brief.Held());
    EXPECT_NO_THROW(FileLock(lockFile, dir / "Demo", milliseconds(5000)));
    EXPECT_EQ(brief.Wait(), 0);
}

TEST(FileLock, NestedLocksOfOneProcessShareTheLockUntilTheLastEnds) {
    test::TempDir dir;
    const fs::path lockFile = LockFileOf(dir / "SNP_500.txt");
    std::optional<FileLock> outer(std::in_place, lockFile, dir / "SNP_500.txt", milliseconds(0));
    {
        FileLock inner(lockFile, dir / "SNP_500.txt", milliseconds(0));
        EXPECT_FALSE(FreeForAnotherProcess(lockFile));
    }
    EXPECT_FALSE(FreeForAnotherProcess(lockFile));
    outer.reset();
    EXPECT_TRUE(FreeForAnotherProcess(lockFile));
}

// What may stand where a lock file belongs; the lock is refused and nothing outside is written.
struct StrangeLockFile {
    const char* name;
    const char* guarded;  // beside the lock file, in the test's folder
    void (*make)(const fs::path& lockFile, const fs::path& precious);
};

const StrangeLockFile StrangeLockFiles[] = {
    {"link_to_a_file", "SNP_500.txt", [](const fs::path& l, const fs::path& p) { fs::create_symlink(p, l); }},
    {"profile_link_to_a_file", "Profiles/Alice",
     [](const fs::path& l, const fs::path& p) { fs::create_symlink(p, l); }},
    {"link_to_nothing", "SNP_500.txt",
     [](const fs::path& l, const fs::path& p) { fs::create_symlink(p.parent_path() / "made-through-link", l); }},
    {"hard_link_to_a_file", "Profiles/Alice", [](const fs::path& l, const fs::path& p) { fs::create_hard_link(p, l); }},
    {"folder", "SNP_500.txt", [](const fs::path& l, const fs::path&) { fs::create_directory(l); }},
    {"fifo", "SNP_500.txt", [](const fs::path& l, const fs::path&) { ASSERT_EQ(::mkfifo(l.c_str(), 0600), 0); }},
    {"link_to_dev_null", "SNP_500.txt", [](const fs::path& l, const fs::path&) { fs::create_symlink("/dev/null", l); }},
};

class StrangeLockFileTest : public ::testing::TestWithParam<StrangeLockFile> {};

TEST_P(StrangeLockFileTest, IsRefusedNamingTheFileAndNothingIsWrittenThrough) {
    test::TempDir dir;
    const fs::path guarded = dir / GetParam().guarded;
    fs::create_directories(guarded.parent_path());
    const fs::path precious = dir.Write("precious.txt", "keep me\n");
    GetParam().make(LockFileOf(guarded), precious);
    try {
        FileLock lock(LockFileOf(guarded), guarded, milliseconds(0));
        ADD_FAILURE() << "locked through " << LockFileOf(guarded);
    } catch (const FileError& e) {
        EXPECT_EQ(e.path(), guarded);
        const std::string what = e.what();
        EXPECT_EQ(what, "Cannot lock the file " + guarded.string() + " (" + LockFileOf(guarded).string() +
                            "): it is not a regular file of its own");
    }
    EXPECT_EQ(test::TempDir::Read(precious), "keep me\n");
    EXPECT_FALSE(fs::exists(dir / "made-through-link"));
}

INSTANTIATE_TEST_SUITE_P(EachKind, StrangeLockFileTest, ::testing::ValuesIn(StrangeLockFiles),
                         [](const ::testing::TestParamInfo<StrangeLockFile>& i) { return i.param.name; });

// Who holds a lock, as a command or a window asks before it opens a profile: another process's
// lock names that process; holds many may keep at once (windows) name a holder while any is
// kept; nothing held, or no lock file, names nobody.
TEST(LockHolderOf, NamesTheProcessThatHoldsTheLockOrTheHold) {
    test::TempDir dir;
    const fs::path lockFile = dir / ".Demo.lock";
    EXPECT_EQ(LockHolderOf(lockFile), std::nullopt);  // no file yet
    {
        test::LockHolder other(lockFile);
        ASSERT_TRUE(other.Held());
        EXPECT_EQ(LockHolderOf(lockFile).value_or("").rfind("process " + std::to_string(other.Pid()), 0), 0u);
        other.Kill();
        EXPECT_EQ(LockHolderOf(lockFile), std::nullopt);  // died with its holder
    }
    {
        std::optional<SharedHold> first(std::in_place, lockFile);
        SharedHold second(lockFile);
        EXPECT_TRUE(first->Held());
        EXPECT_TRUE(second.Held());
        EXPECT_EQ(LockHolderOf(lockFile).value_or("").rfind("process " + std::to_string(::getpid()), 0), 0u);
        // A store's lock cannot be taken by another while a hold is kept.
        EXPECT_FALSE(FreeForAnotherProcess(lockFile));
        first.reset();
        EXPECT_TRUE(LockHolderOf(lockFile).has_value());
    }
    EXPECT_EQ(LockHolderOf(lockFile), std::nullopt);
    EXPECT_TRUE(FreeForAnotherProcess(lockFile));
}

TEST(FileLock, TheLockFileLiesBesideWhatItGuards) {
    EXPECT_EQ(LockFileOf("/x/SNP_500.txt"), fs::path("/x/.SNP_500.txt.lock"));
    EXPECT_EQ(LockFileOf("/x/Profiles/Demo"), fs::path("/x/Profiles/.Demo.lock"));
    EXPECT_EQ(LockFileOf("/x/Profiles/Demo/"), fs::path("/x/Profiles/.Demo.lock"));
}

}  // namespace
}  // namespace morv
