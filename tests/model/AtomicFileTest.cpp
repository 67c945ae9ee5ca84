#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "model/AtomicFile.h"
#include "support/EndedProcess.h"
#include "support/TempDir.h"

namespace morv {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> FolderEntries(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A write that delivers at most `chunk` bytes a call and fails with `err` once `limit` bytes are out.
WriteFn FailingAfter(std::size_t limit, int err, std::size_t chunk = 3) {
    auto written = std::make_shared<std::size_t>(0);
    return [=](int fd, const void* data, std::size_t size) -> ssize_t {
        if (*written >= limit) {
            errno = err;
            return -1;
        }
        const std::size_t n = std::min({size, chunk, limit - *written});
        const ssize_t r = ::write(fd, data, n);
        if (r > 0) *written += static_cast<std::size_t>(r);
        return r;
    };
}

TEST(WriteFileAtomic, WritesExactlyTheBytesAndLeavesNoTemporaryFile) {
    test::TempDir dir;
    const std::string content("line 1\r\nline\0 2\r\n", 17);
    WriteFileAtomic(dir / "a.txt", content);
    EXPECT_EQ(test::TempDir::Read(dir / "a.txt"), content);
    WriteFileAtomic(dir / "a.txt", "new");
    EXPECT_EQ(test::TempDir::Read(dir / "a.txt"), "new");
    EXPECT_EQ(FolderEntries(dir.path()), std::vector<std::string>{"a.txt"});
}

TEST(WriteFileAtomic, ResumesPartialAndInterruptedWrites) {
    test::TempDir dir;
    bool interrupt = true;
    WriteFn flaky = [&](int fd, const void* data, std::size_t size) -> ssize_t {
        interrupt = !interrupt;
        if (interrupt) {
            errno = EINTR;
            return -1;
        }
        return ::write(fd, data, std::min<std::size_t>(size, 2));
    };
    const std::string content(1001, 'x');
    WriteFileAtomic(dir / "a.txt", content, flaky);
    EXPECT_EQ(test::TempDir::Read(dir / "a.txt"), content);
}

TEST(WriteFileAtomic, AFailedWriteKeepsTheOldFileAndNamesIt) {
    struct Case {
        const char* name;
        WriteFn write;
        const char* reason;
    } cases[] = {
        {"disk full half-way", FailingAfter(10, ENOSPC), "No space left on device"},
        {"failure at once", FailingAfter(0, EIO), "Input/output error"},
        {"write makes no progress", [](int, const void*, std::size_t) -> ssize_t { return 0; },
         "Input/output error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const fs::path target = dir.Write("profile.ini", "old\r\ncontent\r\n");
        try {
            WriteFileAtomic(target, std::string(100, 'n'), c.write);
            ADD_FAILURE() << "no error";
        } catch (const FileError& e) {
            EXPECT_EQ(std::string(e.what()), "Cannot write file " + target.string() + ": " + c.reason);
            EXPECT_EQ(e.path(), target);
        }
        EXPECT_EQ(test::TempDir::Read(target), "old\r\ncontent\r\n");
        EXPECT_EQ(FolderEntries(dir.path()), std::vector<std::string>{"profile.ini"});
    }
}

TEST(WriteFileAtomic, AMissingFolderFailsWithoutCreatingIt) {
    test::TempDir dir;
    const fs::path target = dir / "no such folder" / "x.txt";
    try {
        WriteFileAtomic(target, "x");
        FAIL() << "no error";
    } catch (const FileError& e) {
        EXPECT_NE(std::string(e.what()).find(target.string()), std::string::npos);
    }
    EXPECT_FALSE(fs::exists(target.parent_path()));
}

TEST(WriteFileAtomic, AFolderInTheWayIsReportedAndKept) {
    test::TempDir dir;
    fs::create_directories(dir / "x.ini" / "inner");
    EXPECT_THROW(WriteFileAtomic(dir / "x.ini", "x"), FileError);
    EXPECT_TRUE(fs::is_directory(dir / "x.ini" / "inner"));
    EXPECT_EQ(FolderEntries(dir.path()), std::vector<std::string>{"x.ini"});
}

mode_t ModeOf(const fs::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST(WriteFileAtomic, ALinkStaysALinkAndItsFileGetsTheContent) {
    struct Case {
        const char* name;
        const char* linkTo;  // relative to the link's folder, or absolute when starting with "/"
    } cases[] = {
        {"relative", "../real/profile.ini"},
        {"absolute", "/real/profile.ini"},
        {"chain of two", "second-link"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const fs::path real = dir.Write("real/profile.ini", "old");
        fs::create_directories(dir / "Profiles");
        fs::create_symlink("../real/profile.ini", dir / "Profiles" / "second-link");
        const std::string to = c.linkTo[0] == '/' ? (dir.path() / (c.linkTo + 1)).string() : c.linkTo;
        const fs::path link = dir / "Profiles" / "profile.ini";
        fs::create_symlink(to, link);
        WriteFileAtomic(link, "new");
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(fs::read_symlink(link), fs::path(to));
        EXPECT_EQ(test::TempDir::Read(real), "new");
        EXPECT_EQ(FolderEntries(dir / "real"), std::vector<std::string>{"profile.ini"});
    }
}

TEST(WriteFileAtomic, AReplacedFileKeepsItsModeAndANewOneGetsTheDefault) {
    test::TempDir dir;
    const fs::path kept = dir.Write("private.ini", "old");
    ::chmod(kept.c_str(), 0600);
    WriteFileAtomic(kept, "new");
    EXPECT_EQ(ModeOf(kept), 0600u);
    const fs::path linked = dir.Write("target.ini", "old");
    ::chmod(linked.c_str(), 0640);
    fs::create_symlink("target.ini", dir / "link.ini");
    WriteFileAtomic(dir / "link.ini", "new");
    EXPECT_EQ(ModeOf(linked), 0640u);

    const mode_t mask = ::umask(022);
    WriteFileAtomic(dir / "fresh.ini", "new");
    ::umask(mask);
    EXPECT_EQ(ModeOf(dir / "fresh.ini"), 0644u);
}

TEST(WriteFileAtomic, ATargetThatIsNotARegularFileIsRefusedAndKept) {
    // A pipe stands for any device: a test must never risk replacing a real one.
    struct Case {
        const char* name;
        const char* target;
    } cases[] = {
        {"pipe", "pipe"},
        {"link to a pipe", "link-to-pipe"},
        {"link to a device", "link-to-null"},
        {"folder", "folder"},
        {"link loop", "loop-a"},
    };
    test::TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0644), 0);
    fs::create_symlink("pipe", dir / "link-to-pipe");
    fs::create_symlink("/dev/null", dir / "link-to-null");
    fs::create_directory(dir / "folder");
    fs::create_symlink("loop-b", dir / "loop-a");
    fs::create_symlink("loop-a", dir / "loop-b");
    const std::vector<std::string> before = FolderEntries(dir.path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path target = dir / c.target;
        try {
            WriteFileAtomic(target, "png");
            ADD_FAILURE() << "no error";
        } catch (const FileError& e) {
            EXPECT_EQ(e.path(), target);
            EXPECT_EQ(std::string(e.what()).rfind("Cannot write file " + target.string() + ": ", 0), 0u) << e.what();
            // The check a command makes before its run says what the write would.
            EXPECT_EQ(SaveTargetProblem(target), std::string(e.what()));
        }
        EXPECT_THROW(CheckSaveTarget(target), FileError);
    }
    EXPECT_TRUE(fs::is_fifo(dir / "pipe"));
    EXPECT_EQ(fs::read_symlink(dir / "link-to-null"), "/dev/null");
    EXPECT_EQ(FolderEntries(dir.path()), before);
    EXPECT_NO_THROW(CheckSaveTarget(dir / "missing.png"));
    EXPECT_NO_THROW(CheckSaveTarget(dir.Write("plain.png", "x")));
    EXPECT_EQ(SaveTargetProblem(dir / "missing.png"), std::nullopt);
    EXPECT_EQ(SaveTargetProblem(dir / "plain.png"), std::nullopt);
}

TEST(WriteNewFileAtomic, ATakenNameGetsASuffixAndNoFileIsReplaced) {
    test::TempDir dir;
    const std::string name = "BDL5000_S20000_2013-05-07-14-03-09.txt";
    const std::vector<std::string> expected = {name, "BDL5000_S20000_2013-05-07-14-03-09_2.txt",
                                               "BDL5000_S20000_2013-05-07-14-03-09_3.txt"};
    for (std::size_t k = 0; k < expected.size(); ++k) {
        EXPECT_EQ(WriteNewFileAtomic(dir.path(), name, "v" + std::to_string(k)), dir / expected[k]);
    }
    EXPECT_EQ(FolderEntries(dir.path()), expected);
    for (std::size_t k = 0; k < expected.size(); ++k)
        EXPECT_EQ(test::TempDir::Read(dir / expected[k]), "v" + std::to_string(k));
    // A failed write leaves neither a new file nor its temporary one.
    EXPECT_THROW(WriteNewFileAtomic(dir.path(), name, "lost", FailingAfter(2, ENOSPC)), FileError);
    EXPECT_EQ(FolderEntries(dir.path()), expected);
}

TEST(ReadWholeFile, ReadsBytesOrReportsAMissingFile) {
    test::TempDir dir;
    const std::string content("a\r\n\0b", 5);
    std::string out = "stale";
    ASSERT_TRUE(ReadWholeFile(dir.Write("f", content), out));
    EXPECT_EQ(out, content);
    EXPECT_FALSE(ReadWholeFile(dir / "missing", out));
}

// A replaced file removes the stale temporaries of its own name; a new file, whose name (the
// second of writing) no later write repeats, removes those of every name in its folder.
TEST(WriteFileAtomic, RemovesOnlyTheStaleTemporaryFilesOfItsTarget) {
    const std::string ended = std::to_string(test::EndedProcess());
    const std::string running = std::to_string(::getppid());
    const std::string self = std::to_string(::getpid());
    struct Case {
        std::string name;
        bool removed;         // by a write of a.txt
        bool removedByNew;    // by a new file in the folder
    } cases[] = {
        {".a.txt.tmp-" + ended + "-0", true, true},
        {".a.txt.tmp-" + ended + "-17", true, true},
        {".a.txt.tmp-" + running + "-0", false, false},
        {".a.txt.tmp-" + self + "-0", false, false},
        {".b.txt.tmp-" + ended + "-0", false, true},
        {".BDL5000_S20000_2013-05-07-14-03-09.txt.tmp-" + ended + "-3", false, true},
        {".b.txt.tmp-" + running + "-0", false, false},
        {".a.txt.tmp-" + ended + "-", false, false},
        {".a.txt.tmp-" + ended + "-x", false, false},
        {".a.txt.tmp--3", false, false},
        {".tmp-" + ended + "-0", false, false},
        {"a.txt.tmp-" + ended + "-0", false, false},
    };
    for (const bool newFile : {false, true}) {
        SCOPED_TRACE(newFile ? "new file" : "replaced file");
        test::TempDir dir;
        for (const auto& c : cases) dir.Write(c.name, "partial");
        if (newFile)
            WriteNewFileAtomic(dir.path(), "a.txt", "new");
        else
            WriteFileAtomic(dir / "a.txt", "new");
        EXPECT_EQ(test::TempDir::Read(dir / "a.txt"), "new");
        for (const auto& c : cases) EXPECT_EQ(fs::exists(dir / c.name), !(newFile ? c.removedByNew : c.removed)) << c.name;
    }
}

// The files of one store land together: a write that fails leaves every target as it was and
// no temporary behind; a rename that fails says which files were stored before it.
TEST(FileBatch, StoresAllOrNothingAndSaysWhatWasStored) {
    struct Case {
        const char* name;
        std::size_t failAt;  // the file whose write fails (0: none)
        bool renameFails;    // the second target is made a folder after its temporary was written
    } cases[] = {
        {"all written", 0, false},
        {"the disk fills at the first", 1, false},
        {"the disk fills at the second", 2, false},
        {"the disk fills at the third", 3, false},
        {"the second rename fails", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        dir.Write("one.txt", "old one");
        dir.Write("two.txt", "old two");
        fs::create_directory(dir / "archive");
        std::size_t file = 0;
        const WriteFn full = FailingAfter(0, ENOSPC);
        const WriteFn write = [&](int fd, const void* data, std::size_t size) -> ssize_t {
            return c.failAt == file ? full(fd, data, size) : ::write(fd, data, size);
        };
        std::optional<std::string> error;
        try {
            FileBatch batch(write);
            ++file;
            batch.Replace(dir / "one.txt", "new one");
            ++file;
            batch.Replace(dir / "two.txt", "new two");
            ++file;
            batch.AddNew(dir / "archive", "a.txt", "archived");
            if (c.renameFails) {
                fs::remove(dir / "two.txt");
                dir.Write("two.txt/inside", "a folder in the way");
            }
            batch.Commit();
        } catch (const FileError& e) {
            error = e.what();
        }
        const bool stored = c.failAt == 0 && !c.renameFails;
        EXPECT_EQ(error.has_value(), !stored);
        EXPECT_EQ(test::TempDir::Read(dir / "one.txt"), c.failAt == 0 ? "new one" : "old one");
        if (!c.renameFails) {
            EXPECT_EQ(test::TempDir::Read(dir / "two.txt"), stored ? "new two" : "old two");
        }
        EXPECT_EQ(fs::exists(dir / "archive/a.txt"), stored);
        if (c.renameFails) {
            ASSERT_TRUE(error);
            EXPECT_NE(error->find("two.txt"), std::string::npos) << *error;
            EXPECT_NE(error->find("stored before it: " + (dir / "one.txt").string()), std::string::npos) << *error;
        }
        // No temporary is left, whatever happened.
        for (const fs::path& folder : {dir.path(), dir / "archive"})
            for (const auto& e : fs::directory_iterator(folder))
                EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
    }
}

TEST(SplitLines, AcceptsBothLineEnds) {
    using V = std::vector<std::string>;
    struct Case {
        const char* text;
        V expected;
    } cases[] = {
        {"", V{}},
        {"a\r\nb\r\n", V{"a", "b"}},
        {"a\nb", V{"a", "b"}},
        {"\r\n", V{""}},
        {"a\n\nb\n", V{"a", "", "b"}},
        {"a\rb\n", V{"a\rb"}},
        {"a\r\r\n", V{"a\r"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SplitLines(c.text), c.expected);
    }
}

}  // namespace
}  // namespace morv
