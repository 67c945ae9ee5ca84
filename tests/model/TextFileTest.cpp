/*
 * Covers how a failure is reported to the caller: ReadTextFile gives one of three outcomes and
 * fills its text or its error, while Refusal builds a message from a file, line and key, and
 * Outcome carries either a value or such a refusal.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>

#include "model/Refusal.h"
#include "model/TextFile.h"
#include "support/TempDir.h"

namespace morv {
namespace {

namespace fs = std::filesystem;

TEST(ReadTextFile, OnlyABoundedRegularFileIsRead) {
    test::TempDir dir;
    // The bound is inclusive: 1024 bytes are read whole and 1025 are refused, with the bound given
    // as 1 KB in the message.
    const std::uintmax_t bound = 1024;
    dir.Write("fits.txt", std::string(bound, 'x'));
    dir.Write("over.txt", std::string(bound + 1, 'x'));
    fs::create_directory(dir / "folder");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    fs::create_symlink(dir / "fits.txt", dir / "link.txt");
    struct Case {
        fs::path path;
        ReadOutcome outcome;
        std::string error;
    } cases[] = {
        {dir / "fits.txt", ReadOutcome::Read, ""},
        {dir / "link.txt", ReadOutcome::Read, ""},
        {dir / "none.txt", ReadOutcome::Missing, ""},
        {dir / "over.txt", ReadOutcome::Refused, "The file " + (dir / "over.txt").string() + " is larger than 1 KB"},
        {dir / "folder", ReadOutcome::Refused, "The file " + (dir / "folder").string() + " is not a regular file"},
        // Must not wait for a writer.
        {dir / "fifo", ReadOutcome::Refused, "The file " + (dir / "fifo").string() + " is not a regular file"},
        {"/dev/zero", ReadOutcome::Refused, "The file /dev/zero is not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string());
        // The text starts non-empty to show that only a successful read changes it. A missing file
        // leaves the error empty too, so the caller must look at the outcome to notice it.
        std::string text = "before", error;
        EXPECT_EQ(ReadTextFile(c.path, bound, text, error), c.outcome);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(text, c.outcome == ReadOutcome::Read ? std::string(bound, 'x') : "before");
    }
}

// A refusal names what it can: the line of a file, else its key, else the file; a line wins over a
// key so a damaged line is found where it is.
TEST(Refusal, MessageNamesTheFileAndTheLineOrKey) {
    struct Row {
        Refusal r;
        const char* message;
    };
    const Row rows[] = {
        {{"a/p.ini", 3, "Age", "not a number"}, "a/p.ini line 3: not a number"},
        {{"a/p.ini", 0, "Age", "missing"}, "a/p.ini, key Age: missing"},
        {{"a/SNP_500.txt", 0, "", "cannot be read"}, "a/SNP_500.txt: cannot be read"},
        {{"", 7, "Age", "Stopped."}, "Stopped."},
    };
    for (const Row& row : rows) EXPECT_EQ(row.r.Message(), row.message);
}

TEST(Refusal, AnOutcomeHoldsEitherTheValueOrTheRefusal) {
    Outcome<int> ok = 5;
    ASSERT_TRUE(ok.Ok());
    EXPECT_EQ(ok.Value(), 5);
    Outcome<int> refused = RefusalOf("no");
    // Tests the outcome itself as a condition, which must agree with Ok().
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.Refused().Message(), "no");
}

}  // namespace
}  // namespace morv
